package android.app;

/** Stands for the platform's activity type. */
public class Activity extends android.content.Context {
}

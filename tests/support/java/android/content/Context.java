package android.content;

/** Stands for the platform's context type, so that calls pass an activity where a context is declared. */
public class Context {
}

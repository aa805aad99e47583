package com.quarn.player;

/** The engine's player class of the desktop tests: its static field holds the current activity. */
public final class QuarnPlayer {
    public static android.app.Activity currentActivity = new com.quarn.testapp.TestActivity();

    private QuarnPlayer() {}
}

package com.qel.updateapp;

/** The application's package installer. */
public final class UpdateApp {
    private UpdateApp() {}

    public static void InstallApk(String downloadApk) {
        com.quarn.testapp.Recorder.record("InstallApk(" + downloadApk + ")");
    }
}

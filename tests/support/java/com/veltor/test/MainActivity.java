package com.veltor.test;

/** The application's quit helper; here it records the call instead of ending the test process. */
public final class MainActivity {
    private MainActivity() {}

    public static void exitSelfProcess() {
        com.quarn.testapp.Recorder.record("exitSelfProcess()");
    }
}

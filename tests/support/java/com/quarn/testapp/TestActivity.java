package com.quarn.testapp;

/** The current activity of the desktop tests; records the partner SDK's calls made on it. */
public class TestActivity extends android.app.Activity {
    public void doInit(String callbackObject, String initCallback, String loginCallback, String fourthCallback,
            String maintenanceCallback) {
        Recorder.record("doInit(" + callbackObject + "," + initCallback + "," + loginCallback + "," + fourthCallback
                + "," + maintenanceCallback + ")");
    }

    public void doLogin(String customParams) {
        Recorder.record("doLogin(" + customParams + ")");
    }

    public void doLogout(String customParams) {
        Recorder.record("doLogout(" + customParams + ")");
    }

    public void setExtData(String userExtData) {
        Recorder.record("setExtData(" + userExtData + ")");
    }

    public void doExit(String callbackObject, String callbackMethod) {
        Recorder.record("doExit(" + callbackObject + "," + callbackMethod + ")");
    }

    public void releaseResource() {
        Recorder.record("releaseResource()");
    }

    @Override
    public String toString() {
        return "TestActivity";
    }
}

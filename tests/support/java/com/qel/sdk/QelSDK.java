package com.qel.sdk;

import com.quarn.testapp.Recorder;

/** The object-passing SDK's entry object. */
public final class QelSDK {
    private static final QelSDK instance = new QelSDK();

    private QelSDK() {}

    public static QelSDK Instance() {
        Recorder.record("QelSDK.Instance()");
        return instance;
    }

    public void OpenPersonalCenter() {
        Recorder.record("OpenPersonalCenter()");
    }
}

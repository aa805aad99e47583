package com.qel.deviceinfo;

import com.quarn.testapp.Recorder;

/** The application's device helper. The int overload of ShakePhoneFunc is a trap: the time must arrive as a
 *  long. */
public final class DeviceInfo {
    public static int osVersion = 28;

    private DeviceInfo() {}

    public static String getUUID() {
        Recorder.record("getUUID()");
        return "uuid-0001";
    }

    public static int GetOperateSystemVer() {
        Recorder.record("GetOperateSystemVer()");
        return osVersion;
    }

    public static void ShakePhoneFunc(android.content.Context context, long time, int amplitude) {
        Recorder.record("ShakePhoneFunc(" + Recorder.describe(context) + "," + Recorder.describe(time) + ","
                + Recorder.describe(amplitude) + ")");
    }

    public static void ShakePhoneFunc(android.content.Context context, int time, int amplitude) {
        Recorder.record("ShakePhoneFunc with an int time");
    }

    public static void SetClipText(android.content.Context context, String text) {
        Recorder.record("SetClipText(" + Recorder.describe(context) + "," + text + ")");
    }
}

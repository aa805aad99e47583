package com.orin.sdk.qel.constant;

/** The SDK's settings, as static fields under the SDK's names. secretAccessKeyID (two c's) is a decoy that the
 *  bridge must leave alone. */
public class Config {
    public static String baseUrl;
    public static String secretAcccessKeyID;
    public static String secretAccessKeyID;
    public static String secretAccessKey;
    public static double apiVersion;
    public static String GAME_ID;
    public static String WECHAT_APP_ID;
    public static String APP_SECRET_WX;
    public static String QQ_LOGIN_APP_ID;
    public static int localEnviron;
    public static String FaceBook_APP_ID;
    public static String Google_APP_ID;

    public Config() {
        com.quarn.testapp.Recorder.record("new Config()");
    }
}

package com.orin.sdk.qel.constant;

import com.quarn.testapp.Recorder;

/** Receives the settings and records what the Config class held at that moment, with the Java types. */
public final class ConfigManager {
    private static final ConfigManager instance = new ConfigManager();

    private ConfigManager() {}

    public static ConfigManager getInstance() {
        return instance;
    }

    public void setConfig(Config config) {
        Recorder.record("setConfig(" + (config == null ? "null" : "Config") + ")"
                + " baseUrl=" + Config.baseUrl
                + " secretAcccessKeyID=" + Config.secretAcccessKeyID
                + " secretAccessKeyID=" + Config.secretAccessKeyID
                + " secretAccessKey=" + Config.secretAccessKey
                + " apiVersion=" + Recorder.describe(Config.apiVersion)
                + " GAME_ID=" + Config.GAME_ID
                + " WECHAT_APP_ID=" + Config.WECHAT_APP_ID
                + " APP_SECRET_WX=" + Config.APP_SECRET_WX
                + " QQ_LOGIN_APP_ID=" + Config.QQ_LOGIN_APP_ID
                + " localEnviron=" + Recorder.describe(Config.localEnviron)
                + " FaceBook_APP_ID=" + Config.FaceBook_APP_ID
                + " Google_APP_ID=" + Config.Google_APP_ID);
    }
}

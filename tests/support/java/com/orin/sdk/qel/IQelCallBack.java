package com.orin.sdk.qel;

/** The account SDK's callback interface. */
public interface IQelCallBack {
    void loginSuccess(String token);

    void signOutNowPlayer();
}

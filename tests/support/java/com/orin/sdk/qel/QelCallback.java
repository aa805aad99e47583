package com.orin.sdk.qel;

/** The class whose handle the object-passing SDK calls receive. */
public class QelCallback {
}

package com.quarn.testapp;

import java.util.ArrayList;
import java.util.List;

/** What the stand-in application classes received, one line per call, in order, from any thread. */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();

    private Recorder() {}

    public static synchronized void record(String line) {
        calls.add(line);
    }

    /** Every line so far, joined with newlines, and forgets them. */
    public static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static synchronized int count() {
        return calls.size();
    }

    /** How a value arrived: its Java type and its text, "null" for null. */
    public static String describe(Object value) {
        if (value == null) return "null";
        return value.getClass().getSimpleName() + ":" + value;
    }
}

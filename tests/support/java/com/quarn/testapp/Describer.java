package com.quarn.testapp;

/** An interface the bridge tests implement in C++: takes and returns objects. */
public interface Describer {
    String describe(Object value);
}

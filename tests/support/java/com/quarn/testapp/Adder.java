package com.quarn.testapp;

/** An interface the bridge tests implement in C++. */
public interface Adder {
    int add(int a, int b);
}

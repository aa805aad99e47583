package com.quarn.testapp;

/** Calls of every shape the Java bridge makes: overloads by primitive type, results, fields, exceptions, and
 *  interface proxies called from Java, on other threads too. */
public class BridgeProbe {
    public static int counter;
    public static long big;
    public static boolean flag;
    public static float ratio;
    public static double precise;
    public static String text;
    public static Object held;
    public int notStatic;

    public final String name;

    public BridgeProbe() { this("default"); }

    public BridgeProbe(String name) { this.name = name; }

    public static String kind(int v) { return "int"; }
    public static String kind(long v) { return "long"; }
    public static String kind(float v) { return "float"; }
    public static String kind(double v) { return "double"; }
    public static String kind(boolean v) { return "boolean"; }
    public static String kind(String v) { return "String"; }
    public static String kind(CharSequence v) { return "CharSequence"; }
    public static String kind(Object v) { return "Object"; }
    public static String kind(android.content.Context v) { return "Context"; }

    public static String echo(String s) { return s; }
    public static int length(String s) { return s.length(); }
    public static String nothing() { return null; }
    public static long twice(long v) { return 2 * v; }
    public static boolean not(boolean v) { return !v; }
    public static double half(double v) { return v / 2; }
    public static float third(float v) { return v / 3; }
    public static BridgeProbe make(String name) { return new BridgeProbe(name); }

    public String greet(String who) { return name + " greets " + who; }

    public static void fail(String why) { throw new IllegalArgumentException(why); }

    public static int callAdder(Adder adder, int a, int b) { return adder.add(a, b); }

    public static String describeWith(Describer d, Object value) { return d.describe(value); }

    public static String proxyIdentity(Object proxy) {
        return proxy.equals(proxy) + " " + (proxy.hashCode() == System.identityHashCode(proxy)) + " " + proxy;
    }

    public static String callFailing(Adder adder) {
        try {
            adder.add(1, 2);
            return "no exception";
        } catch (RuntimeException e) {
            return "caught " + e.getClass().getSimpleName() + ": " + e.getMessage();
        }
    }

    /** Sums adder.add(i, 1) over `each` calls on each of `threads` threads of its own, all alive at once. */
    public static long addFromThreads(Adder adder, int threads, int each) throws InterruptedException {
        final long[] sums = new long[threads];
        final java.util.concurrent.CountDownLatch allStarted = new java.util.concurrent.CountDownLatch(threads);
        Thread[] running = new Thread[threads];
        for (int t = 0; t < threads; ++t) {
            final int slot = t;
            running[t] = new Thread(() -> {
                allStarted.countDown();
                try {
                    allStarted.await();
                } catch (InterruptedException e) {
                    return;
                }
                for (int i = 0; i < each; ++i) sums[slot] += adder.add(i, 1);
            });
            running[t].start();
        }
        long total = 0;
        for (int t = 0; t < threads; ++t) {
            running[t].join();
            total += sums[t];
        }
        return total;
    }

    @SuppressWarnings({"deprecation", "removal"})
    public static void collect() {
        for (int i = 0; i < 3; ++i) {
            System.gc();
            System.runFinalization();
        }
    }
}

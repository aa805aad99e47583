package com.quarn.java;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/**
 * The invocation handler behind the Java bridge's interface proxies: every call on the proxy goes to the C++
 * object behind {@code handle}, on the calling thread. The natives are registered by the bridge.
 */
public final class NativeProxyHandler implements InvocationHandler {
    private final long handle;
    private final String interfaceName;

    private NativeProxyHandler(long handle, String interfaceName) {
        this.handle = handle;
        this.interfaceName = interfaceName;
    }

    public static Object create(long handle, Class<?> iface) {
        return Proxy.newProxyInstance(iface.getClassLoader(), new Class<?>[] {iface},
                new NativeProxyHandler(handle, iface.getName()));
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        String name = method.getName();
        // Identity stays Java's own: hash maps and equality must work without a round trip.
        if (method.getDeclaringClass() == Object.class) {
            if (name.equals("equals")) return proxy == args[0];
            if (name.equals("hashCode")) return System.identityHashCode(proxy);
        }
        Object result = invokeNative(handle, name, args == null ? new Object[0] : args);
        if (result == null && name.equals("toString") && (args == null || args.length == 0)) {
            return "native proxy for " + interfaceName;
        }
        return result;
    }

    private static native Object invokeNative(long handle, String method, Object[] args);

    private static native void release(long handle);

    @Override
    @SuppressWarnings({"deprecation", "removal"})
    protected void finalize() {
        release(handle);
    }
}

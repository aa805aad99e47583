package com.orin.sdk.qel;

import com.quarn.testapp.Recorder;
import java.util.ArrayList;
import java.util.List;

/** The account SDK's manager object: records each call, keeps the listeners it is given and can call them from
 *  threads of its own, the way the SDK reports. */
public final class QelManager {
    private static QelManager instance;
    private static final List<IQelCallBack> listeners = new ArrayList<>();

    private QelManager() {}

    public static synchronized QelManager getInstance(android.content.Context context) {
        Recorder.record("QelManager.getInstance(" + Recorder.describe(context) + ")");
        if (instance == null) instance = new QelManager();
        return instance;
    }

    /** Records the call; with a listener installed, the login succeeds on a thread of the SDK's own. */
    public void startLogin() {
        Recorder.record("startLogin()");
        IQelCallBack target;
        synchronized (QelManager.class) {
            target = listeners.isEmpty() ? null : listeners.get(listeners.size() - 1);
        }
        if (target != null) new Thread(() -> target.loginSuccess("login-token")).start();
    }
    public void OutLogin() { Recorder.record("OutLogin()"); }
    public void userInfo() { Recorder.record("userInfo()"); }
    public void userBind() {
        Recorder.record("userBind()");
        throw new IllegalStateException("binding is refused in this test");
    }
    public String getToken() { Recorder.record("getToken()"); return "token-from-java"; }
    public String getUserInfo() { Recorder.record("getUserInfo()"); return "user info \u00e9\u4e2d\ud83d\ude00"; }
    public String isAutherVerifica() { Recorder.record("isAutherVerifica()"); return "verified"; }
    public String isBindState() { Recorder.record("isBindState()"); return "bound"; }
    public String getLoginType() { Recorder.record("getLoginType()"); return "guest"; }

    public synchronized void setLisnerStatic(IQelCallBack listener) {
        Recorder.record("setLisnerStatic(" + (listener == null ? "null" : "proxy") + ")");
        listeners.add(listener);
    }

    public void startLogin_Object(Class<?> listener) { Recorder.record("startLogin_Object(" + listener.getName() + ")"); }
    public void userInfo_Object(Class<?> listener) { Recorder.record("userInfo_Object(" + listener.getName() + ")"); }
    public void userBind_Object(Class<?> listener) { Recorder.record("userBind_Object(" + listener.getName() + ")"); }

    // --- for the tests

    public static synchronized int listenerCount() { return listeners.size(); }

    public static synchronized IQelCallBack listener(int index) { return listeners.get(index); }

    public static synchronized boolean listenersDistinct() {
        return listeners.size() == 2 && listeners.get(0) != listeners.get(1)
                && !listeners.get(0).equals(listeners.get(1));
    }

    public static synchronized void forgetListeners() { listeners.clear(); }

    /** Calls the latest listener's loginSuccess("t<thread>-<i>") from `threads` threads, `each` times each,
     *  then once signOutNowPlayer() and toString(); returns when every thread has finished. */
    public static void reportFromThreads(int threads, int each) throws InterruptedException {
        IQelCallBack target;
        synchronized (QelManager.class) {
            target = listeners.get(listeners.size() - 1);
        }
        Thread[] running = new Thread[threads];
        for (int t = 0; t < threads; ++t) {
            final int thread = t;
            running[t] = new Thread(() -> {
                for (int i = 0; i < each; ++i) target.loginSuccess("t" + thread + "-" + i);
            });
            running[t].start();
        }
        for (Thread t : running) t.join();
        Thread last = new Thread(() -> {
            target.signOutNowPlayer();
            Recorder.record("toString:" + target.toString());
        });
        last.start();
        last.join();
    }
}

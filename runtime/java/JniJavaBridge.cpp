/*
 * Calls Java from C++ over JNI, finding methods, constructors and fields by reflection so that
 * callers pass names and JavaValue arguments instead of JNI signatures. Public bridge calls get
 * the thread's JNIEnv from Impl, turn arguments into jvalue and throw JavaError when Java leaves
 * an exception. Results leave as C++ values or as global references that free themselves. Calls in
 * the other direction enter through nativeInvoke, which unboxes the arguments, runs a JavaProxy
 * and boxes its answer. A VM comes from processVm or embed, and the constructor fills the cached
 * classes and ids before other members use them.
 */
#include "runtime/java/JniJavaBridge.h"

#include <dlfcn.h>
#include <unistd.h>
#include <jni.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/java/JavaError.h"
#include "runtime/java/JavaProxy.h"
#include "runtime/java/JavaValue.h"

#ifndef QUARN_DEFAULT_LIBJVM
// The build can name a JVM library here. The embed function falls back on it when JAVA_HOME gives
// no library it can read.
#define QUARN_DEFAULT_LIBJVM ""
#endif
#ifndef QUARN_JAVA_RUNTIME_JAR
// The build can name the bridge's jar here. A jar named in the environment variable of the same
// name takes precedence.
#define QUARN_JAVA_RUNTIME_JAR ""
#endif

namespace quarn::rt {

namespace {

// In the slashed form that FindClass expects. The signatures registered for this class in the
// constructor must match its Java native declarations.
constexpr const char* kHandlerClass = "com/quarn/java/NativeProxyHandler";
// The version asked of GetEnv on each lookup. It is lower than the version embed requests at
// start-up, which is fine because a VM also serves older interface versions.
constexpr jint kJniVersion = JNI_VERSION_1_6;
// Compared with the result of getModifiers for both methods and fields, as reflection returns
// instance and static members together.
constexpr jint kStaticModifier = 0x0008;  // java.lang.reflect.Modifier.STATIC

// Turns a dotted class name into the form FindClass takes: "java.lang.String" becomes
// "java/lang/String". Nested classes must already be written with '$', since a dot before the
// inner name would become a slash too.
std::string slashed(std::string_view name) {
    std::string s(name);
    for (char& c : s) {
        if (c == '.') c = '/';
    }
    return s;
}

// --- UTF-8 <-> UTF-16: JNI's own "modified UTF-8" differs for NUL and characters beyond the BMP ---------------

std::u16string utf16(std::string_view s) {
    // Malformed input never fails; it turns into U+FFFD. The reserve is enough for any input,
    // because a sequence of one to three bytes gives one unit and a sequence of four bytes gives
    // two.
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The defaults serve a byte that starts no valid sequence: it yields one replacement
        // character and the scan moves on by a single byte, so the loop always advances.
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        // Tests the range before reading, so a sequence cut off at the end of the input is not
        // read past its end. It then falls through to the replacement character.
        auto cont = [&](std::size_t k) {
            return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        };
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && cont(1)) {
            // Masking with 0x3F also removes the sign extension of a plain char, so bytes above
            // 0x7F combine correctly where char is signed.
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
            // An overlong form is rejected although its bytes fit the pattern: C0 80 would decode
            // to 0, which is below 0x80, so it becomes U+FFFD rather than a hidden NUL.
            if (cp < 0x80) cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
            // For example E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC, the euro sign.
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
            // Besides overlong forms this refuses surrogates. Encoded alone they would put
            // unpaired halves into the UTF-16 text.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        i += len;
        // Characters beyond the BMP need a surrogate pair. U+1F600 minus 0x10000 is 0xF600; its
        // upper ten bits are 0x3D and its lower ten 0x200, which gives D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Writes the shortest UTF-8 form of one code point. It does not check its input: the caller must
// already have replaced lone surrogates and stay at or below 0x10FFFF. For example U+00E9 gives C3
// A9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The count n is in UTF-16 units, not characters. The text may contain NUL, since the length and
// not a terminator ends the loop. The reserve is only a lower bound, as one unit can take three
// bytes.
std::string utf8(const jchar* p, jsize n) {
    std::string out;
    out.reserve(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        char32_t c = p[i];
        // A high surrogate is joined only with a low one directly after it, and i + 1 < n keeps
        // the look-ahead inside the text. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
            // Skips the low half that was just used; otherwise it would come round again as a lone
            // surrogate.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // An unpaired half is legal in a Java string but has no UTF-8 form, so it is replaced.
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

// Local references made inside one bridge call are freed together when it returns.
class LocalFrame {
public:
    // The capacity is the number of local references the VM guarantees room for. A failed push
    // leaves an OutOfMemoryError pending, which is cleared here so that the failure travels only
    // as a JavaError.
    LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
        if (env_->PushLocalFrame(capacity) != 0) {
            env_->ExceptionClear();
            throw JavaError("the Java VM is out of memory for local references");
        }
    }
    // Popping is allowed while a Java exception is pending, so unwinding through here works too.
    // Each local reference made since the push becomes invalid, so whatever must outlive the frame
    // has to be made global before the scope ends.
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

// Detaches a thread that the bridge attached, when the thread ends.
struct ThreadDetacher {
    // Stays null until the bridge has attached the thread itself, so the destructor does nothing
    // before that.
    JavaVM* vm = nullptr;
    ~ThreadDetacher() {
        if (vm) vm->DetachCurrentThread();
    }
};

// The three variables below belong together: g_embedMutex guards the VM that embed started and the
// text of its first failure. At most one of the two is set.
JavaVM* g_embeddedVm = nullptr;
std::string g_embedFailure;
std::mutex g_embedMutex;

}  // namespace

// Cached classes and method ids of the reflection the bridge uses; made once, read-only afterwards, so any
// thread may use them.
struct JniJavaBridge::Impl {
    // Set first in the constructor, because env() and therefore each later lookup goes through it.
    JavaVM* vm = nullptr;

    // These classes are held as global references, which keeps them loaded. The method ids below
    // stay valid only as long as their class does.
    jclass classClass = nullptr, objectClass = nullptr, stringClass = nullptr, methodClass = nullptr;
    jclass constructorClass = nullptr, fieldClass = nullptr, runtimeExceptionClass = nullptr;
    jclass booleanClass = nullptr, integerClass = nullptr, longClass = nullptr, floatClass = nullptr;
    jclass doubleClass = nullptr, numberClass = nullptr, shortClass = nullptr, byteClass = nullptr;
    jclass handlerClass = nullptr;  // null when quarn-java.jar is not on the class path
    // The Class objects of the primitive types, such as int.class. Reflection reports parameter,
    // return and field types as these same objects, so IsSameObject is enough to recognise them.
    jobject primBoolean = nullptr, primInt = nullptr, primLong = nullptr, primFloat = nullptr;
    jobject primDouble = nullptr, primVoid = nullptr;

    jmethodID getMethods = nullptr, getConstructors = nullptr, getField = nullptr, getName = nullptr;
    jmethodID isAssignableFrom = nullptr, isPrimitive = nullptr;
    jmethodID methodName = nullptr, methodParams = nullptr, methodReturn = nullptr, methodModifiers = nullptr;
    jmethodID constructorParams = nullptr, fieldType = nullptr, fieldModifiers = nullptr;
    jmethodID toStringId = nullptr;
    jmethodID booleanValueOf = nullptr, integerValueOf = nullptr, longValueOf = nullptr, floatValueOf = nullptr;
    jmethodID doubleValueOf = nullptr;
    jmethodID booleanValue = nullptr, intValue = nullptr, longValue = nullptr, floatValue = nullptr;
    jmethodID doubleValue = nullptr;
    // Set in the constructor before handlerClass, and stays null when the handler class is not
    // found.
    jmethodID handlerCreate = nullptr;

    // Gives the JNIEnv of the calling thread and attaches the thread when the VM does not know it
    // yet. A JNIEnv is valid only on its own thread, so it is fetched anew for each bridge call
    // and not stored in the Impl.
    JNIEnv* env() const {
        JNIEnv* e = nullptr;
        jint r = vm->GetEnv(reinterpret_cast<void**>(&e), kJniVersion);
        if (r == JNI_OK) return e;
        if (r != JNI_EDETACHED) throw JavaError("the Java VM refuses this thread (JNI version)");
#ifdef __ANDROID__
        // Attached as a daemon, so that a native thread does not hold up the end of the VM.
        // Android declares the first parameter as JNIEnv** where the desktop header has void**,
        // hence the two forms.
        if (vm->AttachCurrentThreadAsDaemon(&e, nullptr) != JNI_OK)
#else
        if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), nullptr) != JNI_OK)
#endif
            throw JavaError("this thread cannot be attached to the Java VM");
        // Reached only when the attach above was made here. Threads that Java or the host attached
        // returned earlier and are left as they are. The object is made once per thread, and its
        // destructor runs when that thread ends.
        thread_local ThreadDetacher detacher;
        detacher.vm = vm;
        return e;
    }

    // Turns a local reference into an owning handle that outlives the current frame and may move
    // between threads. A Java null gives an empty pointer. The local reference itself stays with
    // its frame.
    std::shared_ptr<void> global(JNIEnv* e, jobject local) const {
        if (!local) return {};
        jobject g = e->NewGlobalRef(local);
        if (!g) throw JavaError("the Java VM is out of memory for global references");
        // The deleter keeps the VM pointer and not this object, because a handle may be released
        // after the bridge that made it is gone.
        JavaVM* v = vm;
        return std::shared_ptr<void>(g, [v](void* ref) {
            JNIEnv* env = nullptr;
            // The last copy may be dropped on any thread, so the deleter asks for that thread's
            // own JNIEnv. It cannot report a failure by throwing; if no JNIEnv is to be had, it
            // returns without releasing.
            if (v->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK) {
#ifdef __ANDROID__
                if (v->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) return;
#else
                if (v->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return;
#endif
            }
            env->DeleteGlobalRef(static_cast<jobject>(ref));
        });
    }

    // For classes the bridge cannot work without: a missing one becomes a JavaError. The local
    // reference is dropped at once because the constructor looks up many classes within a single
    // frame.
    jclass globalClass(JNIEnv* e, const char* name) const {
        jclass local = e->FindClass(name);
        if (!local) {
            e->ExceptionClear();
            throw JavaError(std::string("the Java class ") + name + " is missing from the VM");
        }
        auto g = static_cast<jclass>(e->NewGlobalRef(local));
        e->DeleteLocalRef(local);
        return g;
    }
    // FindClass cannot name a primitive type. The box class publishes it instead: Integer.TYPE is
    // int.class, and Void.TYPE is void.class.
    jobject globalPrimitive(JNIEnv* e, jclass box) const {
        jfieldID f = e->GetStaticFieldID(box, "TYPE", "Ljava/lang/Class;");
        jobject local = e->GetStaticObjectField(box, f);
        jobject g = e->NewGlobalRef(local);
        e->DeleteLocalRef(local);
        return g;
    }

    // Copies a Java string as real UTF-8. It reads the UTF-16 units rather than GetStringUTFChars,
    // whose modified form encodes NUL and characters beyond the BMP differently. A null string
    // reads as empty, so a caller that needs the difference must test for null first.
    std::string text(JNIEnv* e, jstring s) const {
        if (!s) return {};
        jsize n = e->GetStringLength(s);
        const jchar* p = e->GetStringChars(s, nullptr);
        if (!p) return {};
        std::string out = utf8(p, n);
        e->ReleaseStringChars(s, p);
        return out;
    }
    // Makes a local reference that belongs to the caller's frame. The length is passed explicitly,
    // so an embedded NUL survives.
    jstring javaString(JNIEnv* e, std::string_view s) const {
        std::u16string u = utf16(s);
        jstring j = e->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
        if (!j) {
            e->ExceptionClear();
            throw JavaError("the Java VM cannot make a string");
        }
        return j;
    }

    // Throws JavaError when the last JNI call left a Java exception; the exception is cleared.
    void check(JNIEnv* e, const std::string& context) const {
        if (!e->ExceptionCheck()) return;
        jthrowable t = e->ExceptionOccurred();
        // Cleared before toString is called, because JNI forbids ordinary calls while an exception
        // is pending.
        e->ExceptionClear();
        std::string description = "(no description)";
        if (t) {
            auto s = static_cast<jstring>(e->CallObjectMethod(t, toStringId));
            // An exception may fail in its own toString. That second failure is dropped and the
            // default description stays, so the caller still learns of the first one.
            if (e->ExceptionCheck()) {
                e->ExceptionClear();
            } else {
                description = text(e, s);
            }
        }
        throw JavaError("Java exception in " + context + ": " + description);
    }

    std::string nameOfClass(JNIEnv* e, jobject cls) const {
        auto s = static_cast<jstring>(e->CallObjectMethod(cls, getName));
        check(e, "Class.getName");
        return text(e, s);
    }
    // Cuts the package for messages: "java.util.Map$Entry" gives "Map$Entry". A primitive name
    // such as "int" has no dot and stays whole.
    std::string simpleName(JNIEnv* e, jobject cls) const {
        std::string n = nameOfClass(e, cls);
        std::size_t dot = n.rfind('.');
        return dot == std::string::npos ? n : n.substr(dot + 1);
    }

    // Null for String and Object, which have no primitive class; accepts and returns handle those
    // two before they come here.
    jobject primitiveFor(JavaType t) const {
        switch (t) {
            case JavaType::Boolean: return primBoolean;
            case JavaType::Int: return primInt;
            case JavaType::Long: return primLong;
            case JavaType::Float: return primFloat;
            case JavaType::Double: return primDouble;
            case JavaType::Void: return primVoid;
            default: return nullptr;
        }
    }
    bool isPrim(JNIEnv* e, jobject cls) const { return e->CallBooleanMethod(cls, isPrimitive) == JNI_TRUE; }

    // -1: the parameter does not accept the argument; 0: exactly its type; 1: through assignability.
    int accepts(JNIEnv* e, jobject param, const JavaValue& arg) const {
        switch (arg.type()) {
            // A void value is no argument, so a list that contains one matches no member.
            case JavaType::Void: return -1;
            case JavaType::String:
                if (isPrim(e, param)) return -1;
                if (e->IsSameObject(param, stringClass)) return 0;
                // Lets a string go to a parameter such as CharSequence or Object, at the cost of
                // one point.
                return e->CallBooleanMethod(param, isAssignableFrom, stringClass) ? 1 : -1;
            case JavaType::Object: {
                if (isPrim(e, param)) return -1;
                // A null has no class to compare, so each reference type takes it equally.
                // Overloads that tie this way are separated later by moreSpecific.
                if (arg.isNull()) return 1;
                jclass argClass = e->GetObjectClass(static_cast<jobject>(arg.asObject().raw()));
                int fit = e->IsSameObject(param, argClass) ? 0 : e->CallBooleanMethod(param, isAssignableFrom, argClass) ? 1 : -1;
                e->DeleteLocalRef(argClass);
                return fit;
            }
            default: return e->IsSameObject(param, primitiveFor(arg.type())) ? 0 : -1;
        }
    }
    // The result type has to be the declared one for primitives and String. Object accepts any
    // reference type, String included, but a method declared to return CharSequence does not fit a
    // String request.
    bool returns(JNIEnv* e, jobject ret, JavaType result) const {
        switch (result) {
            case JavaType::String: return e->IsSameObject(ret, stringClass);
            case JavaType::Object: return !isPrim(e, ret);
            default: return e->IsSameObject(ret, primitiveFor(result));
        }
    }

    // The argument list as a signature for messages: "(Activity, long, int)". Never the values.
    std::string describeArgs(JNIEnv* e, std::span<const JavaValue> args) const {
        std::string s = "(";
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (i) s += ", ";
            const JavaValue& a = args[i];
            if (a.type() == JavaType::Object && !a.isNull()) {
                jclass c = e->GetObjectClass(static_cast<jobject>(a.asObject().raw()));
                s += simpleName(e, c);
            } else if (a.type() == JavaType::Object) {
                s += "null";
            } else {
                s += javaTypeName(a.type());
            }
        }
        return s + ")";
    }

    // Filters one reflected method by modifier, name and return type, cheapest test first, before
    // its parameters are looked at. Comparing the UTF-16 units in place spares a converted copy
    // for each public method of the class.
    bool nameAndResultFit(JNIEnv* e, jobject m, const std::u16string& wanted, bool isStatic, JavaType result) const {
        jint modifiers = e->CallIntMethod(m, methodModifiers);
        if (((modifiers & kStaticModifier) != 0) != isStatic) return false;
        auto n = static_cast<jstring>(e->CallObjectMethod(m, methodName));
        jsize len = e->GetStringLength(n);
        bool same = false;
        // Unequal lengths already decide the matter, and the compare below relies on both sides
        // having the same number of units.
        if (static_cast<std::size_t>(len) == wanted.size()) {
            const jchar* chars = e->GetStringChars(n, nullptr);
            same = std::char_traits<char16_t>::compare(reinterpret_cast<const char16_t*>(chars), wanted.data(),
                                                       wanted.size()) == 0;
            e->ReleaseStringChars(n, chars);
        }
        e->DeleteLocalRef(n);
        if (!same) return false;
        jobject ret = e->CallObjectMethod(m, methodReturn);
        bool fits = returns(e, ret, result);
        e->DeleteLocalRef(ret);
        return fits;
    }

    // True when every parameter type of `a` is a subtype of the one of `b` and they differ somewhere: the
    // overload Java itself would pick among two that both accept the arguments.
    bool moreSpecific(JNIEnv* e, jobjectArray a, jobjectArray b) const {
        jsize n = e->GetArrayLength(a);
        bool differs = false;
        for (jsize k = 0; k < n; ++k) {
            jobject pa = e->GetObjectArrayElement(a, k);
            jobject pb = e->GetObjectArrayElement(b, k);
            bool same = e->IsSameObject(pa, pb);
            // The question is put to the type from b: can it hold a value of the type from a? With
            // a = (String) and b = (Object) the answer is yes, and the types differ, so a wins.
            bool sub = same || e->CallBooleanMethod(pb, isAssignableFrom, pa) == JNI_TRUE;
            e->DeleteLocalRef(pa);
            e->DeleteLocalRef(pb);
            if (!sub) return false;
            differs = differs || !same;
        }
        return differs;
    }

    // The public method (or constructor, when `constructor`) that best fits; throws JavaError when none does.
    jmethodID resolve(JNIEnv* e, jclass cls, std::string_view name, bool isStatic, bool constructor,
                      JavaType result, std::span<const JavaValue> args, const std::string& where) const {
        auto members = static_cast<jobjectArray>(
            e->CallObjectMethod(cls, constructor ? getConstructors : getMethods));
        check(e, where);
        jsize count = e->GetArrayLength(members);
        jobject best = nullptr;
        jobjectArray bestParams = nullptr;
        // Higher than a real score can be, so the first fitting candidate wins on score alone and
        // moreSpecific is never called with a null bestParams.
        int bestScore = 1 << 30;
        std::u16string wanted = utf16(name);
        for (jsize i = 0; i < count; ++i) {
            jobject m = e->GetObjectArrayElement(members, i);
            if (!constructor && !nameAndResultFit(e, m, wanted, isStatic, result)) {
                // References are dropped inside the loop because a class can have far more public
                // methods than the caller's frame has room for.
                e->DeleteLocalRef(m);
                continue;
            }
            auto params = static_cast<jobjectArray>(e->CallObjectMethod(m, constructor ? constructorParams : methodParams));
            int score = -1;
            if (e->GetArrayLength(params) == static_cast<jsize>(args.size())) {
                score = 0;
                for (std::size_t k = 0; k < args.size() && score >= 0; ++k) {
                    jobject p = e->GetObjectArrayElement(params, static_cast<jsize>(k));
                    int s = accepts(e, p, args[k]);
                    e->DeleteLocalRef(p);
                    // A single refused argument makes the whole member unfit and ends the inner
                    // loop.
                    score = s < 0 ? -1 : score + s;
                }
            }
            // On a tie the more specific list wins: a null argument scores 1 for both f(Object)
            // and f(String), and f(String) is taken whichever comes first.
            bool better = score >= 0 && (score < bestScore || (score == bestScore && moreSpecific(e, params, bestParams)));
            if (better) {
                // The winner's references stay alive until a better one replaces them, since the
                // next tie needs its parameters and the end of the method needs the member itself.
                if (best) e->DeleteLocalRef(best);
                if (bestParams) e->DeleteLocalRef(bestParams);
                best = m;
                bestParams = params;
                bestScore = score;
            } else {
                e->DeleteLocalRef(params);
                e->DeleteLocalRef(m);
            }
        }
        check(e, where);
        if (!best) {
            std::string kind = constructor ? "public constructor " : isStatic ? "public static method " : "public method ";
            throw JavaError("no " + kind + where + describeArgs(e, args) +
                            (constructor ? std::string() : std::string(" returning ") + javaTypeName(result)));
        }
        // The id is usable with the ordinary JNI call functions and does not depend on the
        // reflected object, whose local reference dies with the frame.
        return e->FromReflectedMethod(best);
    }

    // Fills the union member that matches each type, as the A variants of the JNI calls read it
    // according to the method's signature. New strings are local references in the caller's frame,
    // while objects are borrowed from args, which must live until the call is over.
    std::vector<jvalue> arguments(JNIEnv* e, std::span<const JavaValue> args) const {
        std::vector<jvalue> out(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            const JavaValue& a = args[i];
            switch (a.type()) {
                case JavaType::Boolean: out[i].z = a.asBoolean() ? JNI_TRUE : JNI_FALSE; break;
                case JavaType::Int: out[i].i = a.asInt(); break;
                case JavaType::Long: out[i].j = a.asLong(); break;
                case JavaType::Float: out[i].f = a.asFloat(); break;
                case JavaType::Double: out[i].d = a.asDouble(); break;
                case JavaType::String: out[i].l = a.isNull() ? nullptr : javaString(e, a.asString()); break;
                case JavaType::Object: out[i].l = static_cast<jobject>(a.asObject().raw()); break;
                // Not reached after a successful resolve, since accepts refuses a void argument.
                case JavaType::Void: out[i].l = nullptr; break;
            }
        }
        return out;
    }

    // Keeps a null string apart from an empty one, which text alone cannot do. Other objects
    // become global references here, before the caller's frame is popped.
    JavaValue objectResult(JNIEnv* e, jobject o, JavaType result) const {
        if (result == JavaType::String) return o ? JavaValue(text(e, static_cast<jstring>(o))) : JavaValue::nullString();
        return JavaValue(JavaObject(global(e, o)));
    }

    // The common path of static and instance calls: resolve the id, convert the arguments, then
    // use the JNI function for the result type. For static calls the target is not used; for
    // instance calls cls only serves the lookup.
    JavaValue call(const JavaObject& target, jclass cls, std::string_view method, JavaType result,
                   std::span<const JavaValue> args, bool isStatic) const {
        JNIEnv* e = env();
        // Opened before the first lookup so that it covers the reflection objects, the argument
        // strings and an object result.
        LocalFrame frame(e, 64);
        std::string where = nameOfClass(e, cls) + "." + std::string(method);
        jmethodID id = resolve(e, cls, method, isStatic, false, result, args, where);
        std::vector<jvalue> a = arguments(e, args);
        auto obj = static_cast<jobject>(target.raw());
        JavaValue out;
        // The JNI function must agree with the method's real return type. The result filter in
        // resolve has already made sure of that, so no conversion is needed in the cases.
        switch (result) {
            case JavaType::Void:
                if (isStatic) e->CallStaticVoidMethodA(cls, id, a.data()); else e->CallVoidMethodA(obj, id, a.data());
                check(e, where);
                break;
            case JavaType::Boolean: {
                jboolean v = isStatic ? e->CallStaticBooleanMethodA(cls, id, a.data()) : e->CallBooleanMethodA(obj, id, a.data());
                check(e, where);
                out = JavaValue(v == JNI_TRUE);
                break;
            }
            case JavaType::Int: {
                jint v = isStatic ? e->CallStaticIntMethodA(cls, id, a.data()) : e->CallIntMethodA(obj, id, a.data());
                check(e, where);
                out = JavaValue(static_cast<int>(v));
                break;
            }
            case JavaType::Long: {
                jlong v = isStatic ? e->CallStaticLongMethodA(cls, id, a.data()) : e->CallLongMethodA(obj, id, a.data());
                check(e, where);
                out = JavaValue(static_cast<long long>(v));
                break;
            }
            case JavaType::Float: {
                jfloat v = isStatic ? e->CallStaticFloatMethodA(cls, id, a.data()) : e->CallFloatMethodA(obj, id, a.data());
                check(e, where);
                out = JavaValue(v);
                break;
            }
            case JavaType::Double: {
                jdouble v = isStatic ? e->CallStaticDoubleMethodA(cls, id, a.data()) : e->CallDoubleMethodA(obj, id, a.data());
                check(e, where);
                out = JavaValue(v);
                break;
            }
            case JavaType::String:
            case JavaType::Object: {
                jobject v = isStatic ? e->CallStaticObjectMethodA(cls, id, a.data()) : e->CallObjectMethodA(obj, id, a.data());
                check(e, where);
                out = objectResult(e, v, result);
                break;
            }
        }
        return out;
    }

    // The public static field `name` of `cls`, and its declared type.
    jfieldID staticField(JNIEnv* e, jclass cls, std::string_view name, jobject& type, const std::string& where) const {
        jstring n = javaString(e, name);
        // Class.getField reports a missing or non-public field by throwing NoSuchFieldException.
        // It also finds inherited fields and instance fields, so the modifiers are tested
        // separately below.
        jobject field = e->CallObjectMethod(cls, getField, n);
        if (e->ExceptionCheck()) {
            e->ExceptionClear();
            throw JavaError("no public static field " + where);
        }
        jint modifiers = e->CallIntMethod(field, fieldModifiers);
        if ((modifiers & kStaticModifier) == 0) throw JavaError("the field " + where + " is not static");
        type = e->CallObjectMethod(field, fieldType);
        check(e, where);
        return e->FromReflectedField(field);
    }

    // String is tested first, as it would otherwise count as an ordinary Object. A byte, short or
    // char field gives Void.
    JavaType kindOfField(JNIEnv* e, jobject type) const {
        if (e->IsSameObject(type, stringClass)) return JavaType::String;
        for (JavaType t : {JavaType::Boolean, JavaType::Int, JavaType::Long, JavaType::Float, JavaType::Double}) {
            if (e->IsSameObject(type, primitiveFor(t))) return t;
        }
        return isPrim(e, type) ? JavaType::Void : JavaType::Object;  // Void: a primitive type the bridge lacks
    }

    // A Java value as the bridge sees it (boxed primitives unboxed), for arguments Java hands to a proxy.
    JavaValue fromJava(JNIEnv* e, jobject o) const {
        // The declared parameter type is not known here, so a null string also arrives as a null
        // of type Object.
        if (!o) return JavaValue(nullptr);
        if (e->IsInstanceOf(o, stringClass)) return JavaValue(text(e, static_cast<jstring>(o)));
        // Short and Byte widen to Int without loss. The one intValue id works for all three
        // because it was looked up on their common base class Number.
        if (e->IsInstanceOf(o, integerClass) || e->IsInstanceOf(o, shortClass) || e->IsInstanceOf(o, byteClass))
            return JavaValue(static_cast<int>(e->CallIntMethod(o, intValue)));
        if (e->IsInstanceOf(o, longClass)) return JavaValue(static_cast<long long>(e->CallLongMethod(o, longValue)));
        if (e->IsInstanceOf(o, booleanClass)) return JavaValue(e->CallBooleanMethod(o, booleanValue) == JNI_TRUE);
        if (e->IsInstanceOf(o, floatClass)) return JavaValue(e->CallFloatMethod(o, floatValue));
        if (e->IsInstanceOf(o, doubleClass)) return JavaValue(e->CallDoubleMethod(o, doubleValue));
        return JavaValue(JavaObject(global(e, o)));
    }
    // The reverse of fromJava for the return value of a proxy: primitives are boxed in their own
    // width, so an Int becomes an Integer and a Long a java.lang.Long.
    jobject toJava(JNIEnv* e, const JavaValue& v) const {
        switch (v.type()) {
            case JavaType::Void: return nullptr;
            case JavaType::Boolean: return e->CallStaticObjectMethod(booleanClass, booleanValueOf, v.asBoolean() ? JNI_TRUE : JNI_FALSE);
            case JavaType::Int: return e->CallStaticObjectMethod(integerClass, integerValueOf, v.asInt());
            case JavaType::Long: return e->CallStaticObjectMethod(longClass, longValueOf, static_cast<jlong>(v.asLong()));
            case JavaType::Float: return e->CallStaticObjectMethod(floatClass, floatValueOf, v.asFloat());
            case JavaType::Double: return e->CallStaticObjectMethod(doubleClass, doubleValueOf, v.asDouble());
            case JavaType::String: return v.isNull() ? nullptr : javaString(e, v.asString());
            // A fresh local reference is needed because the global one may go with the C++ value
            // as soon as nativeInvoke returns.
            case JavaType::Object: return v.isNull() ? nullptr : e->NewLocalRef(static_cast<jobject>(v.asObject().raw()));
        }
        return nullptr;
    }
};

namespace {

// Set by the constructor once the handler is ready and cleared by the destructor of that same
// bridge. The native functions are static on the Java side and have no other way to reach an Impl.
JniJavaBridge::Impl* g_proxyImpl = nullptr;  // the bridge whose natives the handler class calls

// Leaves an exception that is already pending in place: it is the earlier cause, and FindClass
// must not be called while one is pending. Java sees the new exception only after the native
// function has returned.
void throwIntoJava(JNIEnv* env, const char* message) {
    if (env->ExceptionCheck()) return;
    jclass rte = env->FindClass("java/lang/RuntimeException");
    if (rte) env->ThrowNew(rte, message);
}

// NativeProxyHandler.invokeNative(long handle, String method, Object[] args): one call into a C++ proxy, on the
// Java caller's thread. Nothing thrown in C++ leaves this function.
jobject JNICALL nativeInvoke(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray args) {
    try {
        // The handle is the address of a shared_ptr on the heap, made in proxyObject. It is an
        // owner in its own right, so the C++ proxy lives as long as the handle does.
        auto* target = reinterpret_cast<std::shared_ptr<JavaProxy>*>(static_cast<std::intptr_t>(handle));
        if (!target || !*target || !g_proxyImpl) {
            throwIntoJava(env, "the native side of this proxy is gone");
            return nullptr;
        }
        const JniJavaBridge::Impl& impl = *g_proxyImpl;
        std::string name = impl.text(env, method);
        std::vector<JavaValue> values;
        // Java's invocation handlers receive null instead of an empty array for a method without
        // parameters.
        jsize n = args ? env->GetArrayLength(args) : 0;
        values.reserve(static_cast<std::size_t>(n));
        for (jsize i = 0; i < n; ++i) {
            jobject a = env->GetObjectArrayElement(args, i);
            values.push_back(impl.fromJava(env, a));
            env->DeleteLocalRef(a);
        }
        JavaValue result = (*target)->invoke(name, values);
        // No LocalFrame is used here, because popping it would invalidate the reference being
        // returned. The VM frees the remaining local references when the native call ends.
        return impl.toJava(env, result);
    } catch (const std::exception& e) {
        throwIntoJava(env, e.what());
    } catch (...) {
        // A C++ exception must not unwind through the Java frames above, so one that is not a
        // std::exception also ends here.
        throwIntoJava(env, "a C++ exception in a Java proxy");
    }
    return nullptr;
}

// NativeProxyHandler.release(long handle): the Java proxy is unreachable; the C++ side may go too.
void JNICALL nativeRelease(JNIEnv*, jclass, jlong handle) {
    // Gives up the handle's share of ownership. If it was the last one, the JavaProxy is destroyed
    // here, on the thread that called release.
    delete reinterpret_cast<std::shared_ptr<JavaProxy>*>(static_cast<std::intptr_t>(handle));
}

}  // namespace

// Finds a VM without starting one: first the one embed made, then whatever the process already
// runs. Returns null when there is none.
JavaVM* JniJavaBridge::processVm() noexcept {
    {
        // The lock covers only the read of g_embeddedVm and is released before the symbol lookup.
        std::lock_guard<std::mutex> lock(g_embedMutex);
        if (g_embeddedVm) return g_embeddedVm;
    }
    using GetCreated = jint (*)(JavaVM**, jsize, jsize*);
    // Looked up at run time, so the program need not link against a JVM library. It is found only
    // if the library was loaded with global visibility.
    auto getCreated = reinterpret_cast<GetCreated>(::dlsym(RTLD_DEFAULT, "JNI_GetCreatedJavaVMs"));
    if (!getCreated) return nullptr;
    JavaVM* vm = nullptr;
    jsize count = 0;
    if (getCreated(&vm, 1, &count) != JNI_OK || count < 1) return nullptr;
    return vm;
}

// Starts the VM at most once per process; later calls return the same one and ignore their
// options. The lock is held throughout, so two threads cannot both start one.
JavaVM* JniJavaBridge::embed(const JavaVmOptions& options) {
    std::lock_guard<std::mutex> lock(g_embedMutex);
    if (g_embeddedVm) return g_embeddedVm;
    // A failure is final: later calls repeat the first message without trying again, even when
    // their options differ.
    if (!g_embedFailure.empty()) throw JavaError(g_embedFailure);
    // Records the reason for later calls and throws. The declared return type only lets the
    // callers write "return fail(...)".
    auto fail = [](std::string why) -> JavaVM* {
        g_embedFailure = "the embedded Java VM could not start: " + why;
        throw JavaError(g_embedFailure);
    };
    std::string library = options.libjvm;
    if (library.empty()) {
        const char* home = std::getenv("JAVA_HOME");
        if (home && *home) library = std::string(home) + "/lib/server/libjvm.so";
        // A JAVA_HOME without a readable library is passed over in favour of the build's default.
        // A path given in the options is not tested here; if it is wrong, dlopen reports it.
        if (library.empty() || ::access(library.c_str(), R_OK) != 0) library = QUARN_DEFAULT_LIBJVM;
    }
    if (library.empty()) return fail("no JVM library is known (set JavaVmOptions::libjvm or JAVA_HOME)");
    // Global, so that the VM's own lookups and JNI_GetCreatedJavaVMs find it.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) return fail(std::string("cannot load ") + library + ": " + ::dlerror());
    using Create = jint (*)(JavaVM**, void**, void*);
    auto create = reinterpret_cast<Create>(::dlsym(handle, "JNI_CreateJavaVM"));
    if (!create) return fail(library + " has no JNI_CreateJavaVM");

    // The bridge's own jar: named by the environment, else the build tree's, else an installed one beside the
    // program (<prefix>/bin/program and <prefix>/share/quarn/quarn-java.jar).
    std::string runtimeJar = QUARN_JAVA_RUNTIME_JAR;
    // A jar named in the environment is taken as it stands, without a test for readability. The
    // search beside the program runs only when neither it nor a readable default is present.
    if (const char* jar = std::getenv("QUARN_JAVA_RUNTIME_JAR"); jar && *jar) {
        runtimeJar = jar;
    } else if (runtimeJar.empty() || ::access(runtimeJar.c_str(), R_OK) != 0) {
        char self[4096];
        // readlink does not terminate the text, so the string is built from the returned length. A
        // failure returns -1 and leaves dir empty, which skips the search.
        ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        std::string dir = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
        dir = dir.substr(0, dir.rfind('/'));
        // For /opt/app/bin/tool, dir is /opt/app/bin and the path leads to
        // /opt/app/share/quarn/quarn-java.jar.
        std::string installed = dir + "/../share/quarn/quarn-java.jar";
        if (!dir.empty() && ::access(installed.c_str(), R_OK) == 0) runtimeJar = installed;
    }
    std::string classPath = options.classPath;
    if (!runtimeJar.empty()) classPath = classPath.empty() ? runtimeJar : classPath + ":" + runtimeJar;
    std::vector<std::string> texts = {"-Djava.class.path=" + classPath,
                                      "-Xrs",  // the VM leaves SIGINT, SIGTERM and SIGQUIT to the host
                                      "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1", "-Xss1m"};
    // The caller's options come last, so that for a setting given twice, such as -Xss, the
    // caller's value prevails over the one above.
    texts.insert(texts.end(), options.options.begin(), options.options.end());
    std::vector<JavaVMOption> vmOptions(texts.size());
    // The options point into the strings of texts, so texts must not grow or change from here
    // until the VM has been created.
    for (std::size_t i = 0; i < texts.size(); ++i) vmOptions[i].optionString = texts[i].data();
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = static_cast<jint>(vmOptions.size());
    init.options = vmOptions.data();
    // An option the VM does not know makes the start fail instead of being skipped.
    init.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    // On success the calling thread is already attached to the new VM, so env() finds it without
    // attaching.
    jint r = create(&vm, reinterpret_cast<void**>(&env), &init);
    if (r != JNI_OK || !vm) return fail("JNI_CreateJavaVM returned " + std::to_string(r));
    g_embeddedVm = vm;
    return vm;
}

// Looks up everything once, since Impl is read without locks afterwards. A missing core class
// throws and no bridge comes into being, whereas a missing proxy handler only leaves handlerClass
// null.
JniJavaBridge::JniJavaBridge(JavaVM* vm) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.vm = vm;
    JNIEnv* e = m.env();
    // Covers the local references of the lookups below; what is kept is turned into a global
    // reference.
    LocalFrame frame(e, 32);
    m.classClass = m.globalClass(e, "java/lang/Class");
    m.objectClass = m.globalClass(e, "java/lang/Object");
    m.stringClass = m.globalClass(e, "java/lang/String");
    m.methodClass = m.globalClass(e, "java/lang/reflect/Method");
    m.constructorClass = m.globalClass(e, "java/lang/reflect/Constructor");
    m.fieldClass = m.globalClass(e, "java/lang/reflect/Field");
    m.runtimeExceptionClass = m.globalClass(e, "java/lang/RuntimeException");
    m.booleanClass = m.globalClass(e, "java/lang/Boolean");
    m.integerClass = m.globalClass(e, "java/lang/Integer");
    m.longClass = m.globalClass(e, "java/lang/Long");
    m.floatClass = m.globalClass(e, "java/lang/Float");
    m.doubleClass = m.globalClass(e, "java/lang/Double");
    m.numberClass = m.globalClass(e, "java/lang/Number");
    m.shortClass = m.globalClass(e, "java/lang/Short");
    m.byteClass = m.globalClass(e, "java/lang/Byte");
    m.primBoolean = m.globalPrimitive(e, m.booleanClass);
    m.primInt = m.globalPrimitive(e, m.integerClass);
    m.primLong = m.globalPrimitive(e, m.longClass);
    m.primFloat = m.globalPrimitive(e, m.floatClass);
    m.primDouble = m.globalPrimitive(e, m.doubleClass);
    m.primVoid = m.globalPrimitive(e, m.globalClass(e, "java/lang/Void"));

    m.getMethods = e->GetMethodID(m.classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
    m.getConstructors = e->GetMethodID(m.classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
    m.getField = e->GetMethodID(m.classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    m.getName = e->GetMethodID(m.classClass, "getName", "()Ljava/lang/String;");
    m.isAssignableFrom = e->GetMethodID(m.classClass, "isAssignableFrom", "(Ljava/lang/Class;)Z");
    m.isPrimitive = e->GetMethodID(m.classClass, "isPrimitive", "()Z");
    m.methodName = e->GetMethodID(m.methodClass, "getName", "()Ljava/lang/String;");
    m.methodParams = e->GetMethodID(m.methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
    m.methodReturn = e->GetMethodID(m.methodClass, "getReturnType", "()Ljava/lang/Class;");
    m.methodModifiers = e->GetMethodID(m.methodClass, "getModifiers", "()I");
    m.constructorParams = e->GetMethodID(m.constructorClass, "getParameterTypes", "()[Ljava/lang/Class;");
    m.fieldType = e->GetMethodID(m.fieldClass, "getType", "()Ljava/lang/Class;");
    m.fieldModifiers = e->GetMethodID(m.fieldClass, "getModifiers", "()I");
    m.toStringId = e->GetMethodID(m.objectClass, "toString", "()Ljava/lang/String;");
    m.booleanValueOf = e->GetStaticMethodID(m.booleanClass, "valueOf", "(Z)Ljava/lang/Boolean;");
    m.integerValueOf = e->GetStaticMethodID(m.integerClass, "valueOf", "(I)Ljava/lang/Integer;");
    m.longValueOf = e->GetStaticMethodID(m.longClass, "valueOf", "(J)Ljava/lang/Long;");
    m.floatValueOf = e->GetStaticMethodID(m.floatClass, "valueOf", "(F)Ljava/lang/Float;");
    m.doubleValueOf = e->GetStaticMethodID(m.doubleClass, "valueOf", "(D)Ljava/lang/Double;");
    m.booleanValue = e->GetMethodID(m.booleanClass, "booleanValue", "()Z");
    // The numeric getters are taken from Number rather than from each box class, so fromJava can
    // use one id for several boxes.
    m.intValue = e->GetMethodID(m.numberClass, "intValue", "()I");
    m.longValue = e->GetMethodID(m.numberClass, "longValue", "()J");
    m.floatValue = e->GetMethodID(m.numberClass, "floatValue", "()F");
    m.doubleValue = e->GetMethodID(m.numberClass, "doubleValue", "()D");
    m.check(e, "the bridge's start-up");

    // The proxy handler is optional: without quarn-java.jar everything but proxies works.
    jclass handler = e->FindClass(kHandlerClass);
    if (!handler) {
        e->ExceptionClear();
        return;
    }
    // Names and signatures must match the native methods declared in the Java class: invokeNative
    // takes a long, a String and an Object array and returns an Object; release takes a long and
    // returns nothing.
    const JNINativeMethod natives[] = {
        {const_cast<char*>("invokeNative"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
         reinterpret_cast<void*>(&nativeInvoke)},
        {const_cast<char*>("release"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&nativeRelease)},
    };
    if (e->RegisterNatives(handler, natives, 2) != 0) {
        e->ExceptionClear();
        return;
    }
    // The static factory that proxyObject calls with the handle and the interface class.
    m.handlerCreate = e->GetStaticMethodID(handler, "create", "(JLjava/lang/Class;)Ljava/lang/Object;");
    if (!m.handlerCreate) {
        e->ExceptionClear();
        return;
    }
    // Set last, after the natives are registered and the factory is found. A non-null handlerClass
    // therefore tells proxyObject that all parts are in place.
    m.handlerClass = static_cast<jclass>(e->NewGlobalRef(handler));
    g_proxyImpl = impl_.get();
}

// The bridge lives for the process (handles may be released during exit), so this only runs in tests that make
// their own bridge.
JniJavaBridge::~JniJavaBridge() {
    // Clears the pointer only if it is still this bridge's own, as a bridge made later may have
    // replaced it. After that, a Java call into a proxy gets a RuntimeException from nativeInvoke.
    if (g_proxyImpl == impl_.get()) g_proxyImpl = nullptr;
}

JavaObject JniJavaBridge::findClass(std::string_view name) {
    Impl& m = *impl_;
    JNIEnv* e = m.env();
    LocalFrame frame(e, 8);
    // FindClass uses the class loader of the Java method that is calling into native code, or the
    // system loader if there is none. On a thread attached from C++ that can hide classes known
    // only to an application's own loader.
    jclass c = e->FindClass(slashed(name).c_str());
    if (!c) {
        e->ExceptionClear();
        throw JavaError("the Java class " + std::string(name) + " was not found");
    }
    return JavaObject(m.global(e, c));
}

// The class serves both as the target and as the place to look; call ignores the target for static
// methods.
JavaValue JniJavaBridge::callStatic(const JavaObject& cls, std::string_view method, JavaType result,
                                    std::span<const JavaValue> args) {
    return impl_->call(cls, static_cast<jclass>(cls.raw()), method, result, args, true);
}

JavaValue JniJavaBridge::callMethod(const JavaObject& object, std::string_view method, JavaType result,
                                    std::span<const JavaValue> args) {
    Impl& m = *impl_;
    JNIEnv* e = m.env();
    LocalFrame frame(e, 4);
    // The lookup uses the object's runtime class, so public methods that a static type would not
    // show can be called too. The outer frame keeps cls valid while call works in a frame of its
    // own.
    jclass cls = e->GetObjectClass(static_cast<jobject>(object.raw()));
    return m.call(object, cls, method, result, args, false);
}

// Picks a constructor through the same scoring as for methods. The empty name, the false for
// static and the Object result are placeholders that resolve does not read for constructors.
JavaObject JniJavaBridge::newObject(const JavaObject& cls, std::span<const JavaValue> args) {
    Impl& m = *impl_;
    JNIEnv* e = m.env();
    LocalFrame frame(e, 64);
    auto c = static_cast<jclass>(cls.raw());
    std::string where = m.nameOfClass(e, c);
    jmethodID id = m.resolve(e, c, {}, false, true, JavaType::Object, args, where);
    std::vector<jvalue> a = m.arguments(e, args);
    jobject o = e->NewObjectA(c, id, a.data());
    // Checked before o is used: a constructor that throws leaves no object to wrap.
    m.check(e, "new " + where);
    return JavaObject(m.global(e, o));
}

JavaValue JniJavaBridge::getStaticField(const JavaObject& cls, std::string_view field, JavaType type) {
    Impl& m = *impl_;
    JNIEnv* e = m.env();
    LocalFrame frame(e, 16);
    auto c = static_cast<jclass>(cls.raw());
    std::string where = m.nameOfClass(e, c) + "." + std::string(field);
    jobject declared = nullptr;
    jfieldID id = m.staticField(e, c, field, declared, where);
    JavaType kind = m.kindOfField(e, declared);
    // Types must match exactly, so an int field cannot be read as Long. The one exception is a
    // String field read as Object, which gives a handle instead of copied text.
    bool fits = kind == type || (type == JavaType::Object && kind == JavaType::String);
    if (!fits) throw JavaError("the static field " + where + " is " + m.simpleName(e, declared) + ", not " + javaTypeName(type));
    JavaValue out;
    switch (type) {
        case JavaType::Boolean: out = JavaValue(e->GetStaticBooleanField(c, id) == JNI_TRUE); break;
        case JavaType::Int: out = JavaValue(static_cast<int>(e->GetStaticIntField(c, id))); break;
        case JavaType::Long: out = JavaValue(static_cast<long long>(e->GetStaticLongField(c, id))); break;
        case JavaType::Float: out = JavaValue(e->GetStaticFloatField(c, id)); break;
        case JavaType::Double: out = JavaValue(e->GetStaticDoubleField(c, id)); break;
        case JavaType::String:
        case JavaType::Object: out = m.objectResult(e, e->GetStaticObjectField(c, id), type); break;
        case JavaType::Void: break;
    }
    m.check(e, where);
    return out;
}

// The type is checked here against the declared one before anything is written, because the JNI
// setters do not check it themselves.
void JniJavaBridge::setStaticField(const JavaObject& cls, std::string_view field, const JavaValue& value) {
    Impl& m = *impl_;
    JNIEnv* e = m.env();
    LocalFrame frame(e, 16);
    auto c = static_cast<jclass>(cls.raw());
    std::string where = m.nameOfClass(e, c) + "." + std::string(field);
    jobject declared = nullptr;
    jfieldID id = m.staticField(e, c, field, declared, where);
    JavaType kind = m.kindOfField(e, declared);
    // A plain nullptr has type Object, so it is let through for a String field on its own.
    bool fits = kind == value.type() || (kind == JavaType::String && value.type() == JavaType::Object && value.isNull());
    // For a field of another reference type, equality of kinds is not enough: the value's class
    // must be assignable to the declared type. This result replaces the one above.
    if (kind == JavaType::Object && (value.type() == JavaType::String || value.type() == JavaType::Object)) {
        jobject asArg = value.type() == JavaType::String ? static_cast<jobject>(m.stringClass) : nullptr;
        // Null is tested first, as it fits any reference field and has no class to ask about. A
        // string has no Java object yet, so String.class stands in for it in the test.
        fits = value.isNull() ||
               (asArg ? e->CallBooleanMethod(declared, m.isAssignableFrom, asArg) == JNI_TRUE
                      : m.accepts(e, declared, value) >= 0);
    }
    // The message names the field and the types, never the value (settings such as keys pass through here).
    if (!fits) {
        throw JavaError("the static field " + where + " is " + m.simpleName(e, declared) + "; a " +
                        javaTypeName(value.type()) + " cannot be stored in it");
    }
    // Switching on the value's type is enough, since the test above has tied it to the field's
    // type.
    switch (value.type()) {
        case JavaType::Boolean: e->SetStaticBooleanField(c, id, value.asBoolean() ? JNI_TRUE : JNI_FALSE); break;
        case JavaType::Int: e->SetStaticIntField(c, id, value.asInt()); break;
        case JavaType::Long: e->SetStaticLongField(c, id, value.asLong()); break;
        case JavaType::Float: e->SetStaticFloatField(c, id, value.asFloat()); break;
        case JavaType::Double: e->SetStaticDoubleField(c, id, value.asDouble()); break;
        case JavaType::String:
            e->SetStaticObjectField(c, id, value.isNull() ? nullptr : m.javaString(e, value.asString()));
            break;
        case JavaType::Object: e->SetStaticObjectField(c, id, static_cast<jobject>(value.asObject().raw())); break;
        case JavaType::Void: break;
    }
    m.check(e, where);
}

JavaObject JniJavaBridge::classOf(const JavaObject& object) {
    Impl& m = *impl_;
    JNIEnv* e = m.env();
    LocalFrame frame(e, 4);
    // The global reference is made before the frame is popped, so the class handle stays valid for
    // the caller.
    return JavaObject(m.global(e, e->GetObjectClass(static_cast<jobject>(object.raw()))));
}

std::string JniJavaBridge::className(const JavaObject& cls) {
    Impl& m = *impl_;
    JNIEnv* e = m.env();
    LocalFrame frame(e, 4);
    return m.nameOfClass(e, static_cast<jobject>(cls.raw()));
}

// Compares Java identity, not equals(). The raw pointers cannot be compared instead, because two
// references to one object may have different values. No frame is needed, as no local reference is
// made.
bool JniJavaBridge::sameObject(const JavaObject& a, const JavaObject& b) {
    JNIEnv* e = impl_->env();
    return e->IsSameObject(static_cast<jobject>(a.raw()), static_cast<jobject>(b.raw())) == JNI_TRUE;
}

// Gives the Java object that stands for a C++ proxy, making it on first use. While Java or a
// handle keeps that object alive, the same slot yields the same object, so code that compares
// listeners by identity recognises it.
JavaObject JniJavaBridge::proxyObject(JavaProxy& proxy, std::shared_ptr<void>& weakSlot) {
    Impl& m = *impl_;
    JNIEnv* e = m.env();
    LocalFrame frame(e, 16);
    if (weakSlot) {
        // A weak reference may be cleared at any moment. Taking a local reference first either
        // pins the object or gives null, in which case a new proxy is made below.
        jobject alive = e->NewLocalRef(static_cast<jobject>(weakSlot.get()));
        if (alive) return JavaObject(m.global(e, alive));
    }
    if (!m.handlerClass) {
        throw JavaError(std::string("Java interface proxies need the class ") + "com.quarn.java.NativeProxyHandler" +
                        " (quarn-java.jar) on the Java class path");
    }
    std::shared_ptr<JavaProxy> self;
    try {
        // Throws bad_weak_ptr when no shared_ptr owns the proxy. Java needs a share of the
        // ownership, which an object on the stack cannot give.
        self = proxy.shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        throw JavaError("a JavaProxy must be owned by a std::shared_ptr before Java can hold it");
    }
    jclass iface = e->FindClass(slashed(proxy.interfaceName()).c_str());
    if (!iface) {
        e->ExceptionClear();
        throw JavaError("the Java interface " + proxy.interfaceName() + " was not found");
    }
    // Allocated only after the checks that can throw. Once the Java proxy exists, its handler owns
    // this copy, and nativeRelease deletes it.
    auto* handle = new std::shared_ptr<JavaProxy>(std::move(self));
    jobject made = e->CallStaticObjectMethod(m.handlerClass, m.handlerCreate,
                                             static_cast<jlong>(reinterpret_cast<std::intptr_t>(handle)), iface);
    if (e->ExceptionCheck() || !made) {
        delete handle;  // no handler holds it
        m.check(e, "a proxy for " + proxy.interfaceName());
        throw JavaError("no proxy could be made for " + proxy.interfaceName());
    }
    // Weak, because a strong reference in the slot would keep the Java proxy reachable, and its
    // handle would then never be released.
    jweak weak = e->NewWeakGlobalRef(made);
    JavaVM* vm = m.vm;
    // Assigning to the slot also drops the old weak reference to a collected proxy. The deleter
    // keeps only the VM pointer, so the slot may outlive this bridge.
    weakSlot = std::shared_ptr<void>(weak, [vm](void* ref) {
        JNIEnv* env = nullptr;
        if (vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) == JNI_OK) env->DeleteWeakGlobalRef(static_cast<jweak>(ref));
    });
    return JavaObject(m.global(e, made));
}

}  // namespace quarn::rt

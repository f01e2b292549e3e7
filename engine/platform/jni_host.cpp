/*
 * Finds a Java class and calls one of its static methods from whichever thread asks. A call first
 * gets the thread's env, attaching the thread if needed, then resolves the class through the
 * stored class loader or, without one, through FindClass. The VM, the loader and its loadClass
 * method are shared by all threads and have no lock here, so they should be set before other
 * threads start calling.
 */
#include "engine/platform/jni_host.h"

#include <string>

#include "engine/core/log.h"

namespace engine::platform::jni {
namespace {

JavaVM* theVM = nullptr;
jobject classLoader = nullptr;  // a global reference
jmethodID loadClassMethod = nullptr;

// Detaches a thread that was attached here when it ends.
struct Attachment {
    bool attached = false;
    ~Attachment() {
        if (attached && theVM) theVM->DetachCurrentThread();
    }
};
// One per thread, so its destructor runs as that thread ends. The flag is set only where
// currentEnv attaches, which leaves threads the VM already knew attached.
thread_local Attachment attachment;

// Clears a pending exception; true when there was one.
bool cleared(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

void forgetClassLoader(JNIEnv* env) {
    if (classLoader && env) env->DeleteGlobalRef(classLoader);
    classLoader = nullptr;
    loadClassMethod = nullptr;
}

// A local reference to the class, or null (and nothing pending) when it is not there.
jclass findClass(JNIEnv* env, const char* classPath) {
    if (!classLoader) {
        jclass found = env->FindClass(classPath);
        return cleared(env) ? nullptr : found;
    }
    // ClassLoader.loadClass takes the binary name: dots, not slashes.
    std::string name = classPath;
    for (char& c : name)
        if (c == '/') c = '.';
    jstring javaName = env->NewStringUTF(name.c_str());
    if (!javaName || cleared(env)) return nullptr;
    jobject found = env->CallObjectMethod(classLoader, loadClassMethod, javaName);
    // Read before the result is used: after an exception the returned reference means nothing.
    const bool missing = cleared(env);
    env->DeleteLocalRef(javaName);
    return missing ? nullptr : static_cast<jclass>(found);
}

}  // namespace

void setJavaVM(JavaVM* vm) {
    // The old loader must go while theVM still names its VM, because currentEnv works through
    // theVM. Setting the same VM again keeps the loader.
    if (vm != theVM) forgetClassLoader(currentEnv());
    theVM = vm;
}

JavaVM* javaVM() { return theVM; }

JNIEnv* currentEnv() {
    if (!theVM) return nullptr;
    void* env = nullptr;
    const jint got = theVM->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    // Only a detached thread can be helped by attaching; another error, such as an unsupported JNI
    // version, ends here.
    if (got != JNI_EDETACHED) return nullptr;
    JNIEnv* attached = nullptr;
    if (theVM->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) {
        log::error("JNI: this thread cannot be attached to the Java VM");
        return nullptr;
    }
    // Later calls on this thread get JNI_OK from GetEnv and return early, so it is attached once.
    attachment.attached = true;
    return attached;
}

void useClassLoaderOf(JNIEnv* env, jclass anyHostClass) {
    // Dropped first, so if a step below fails, findClass falls back to FindClass instead of using
    // the former loader.
    forgetClassLoader(env);
    if (!env || !anyHostClass) return;
    jclass classClass = env->FindClass("java/lang/Class");
    jclass loaderClass = cleared(env) ? nullptr : env->FindClass("java/lang/ClassLoader");
    jmethodID getClassLoader = nullptr, loadClass = nullptr;
    if (classClass && loaderClass && !cleared(env)) {
        getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        loadClass = cleared(env) ? nullptr : env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    }
    jobject loader = nullptr;
    if (getClassLoader && loadClass && !cleared(env)) {
        loader = env->CallObjectMethod(anyHostClass, getClassLoader);
        if (cleared(env)) loader = nullptr;
    }
    // A class of the boot loader has none (null): FindClass then serves as well.
    if (loader) {
        // A local reference dies with the native call and belongs to one thread; the global one
        // outlives both.
        classLoader = env->NewGlobalRef(loader);
        loadClassMethod = loadClass;
        env->DeleteLocalRef(loader);
    }
    if (classClass) env->DeleteLocalRef(classClass);
    if (loaderClass) env->DeleteLocalRef(loaderClass);
}

bool callStaticVoidBoolean(const char* classPath, const char* method, bool argument) {
    const std::string what = std::string(classPath) + "." + method + "(Z)V";
    JNIEnv* env = currentEnv();
    if (!env) {
        log::error("JNI: no Java VM to call " + what);
        return false;
    }
    jclass host = findClass(env, classPath);
    if (!host) {
        log::error(std::string("JNI: there is no class ") + classPath + " to call " + method);
        return false;
    }
    jmethodID id = env->GetStaticMethodID(host, method, "(Z)V");
    if (cleared(env) || !id) {
        env->DeleteLocalRef(host);
        log::error("JNI: there is no static method " + what);
        return false;
    }
    env->CallStaticVoidMethod(host, id, argument ? JNI_TRUE : JNI_FALSE);
    // Cleared before the log line, since most JNI calls are not allowed while an exception is
    // pending.
    const bool threw = cleared(env);
    // A thread attached from native code has no Java frame to return to, so its local references
    // would pile up until it detaches.
    env->DeleteLocalRef(host);
    if (threw) log::error("JNI: " + what + " threw an exception");
    return !threw;
}

}  // namespace engine::platform::jni

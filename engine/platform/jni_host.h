#pragma once
// Calls into a Java host (the Android activity) through JNI. The library's JNI_OnLoad hands
// over the VM; the activity's first call into native code hands over its class loader, so that
// the host's classes are found from any thread (a thread attached from native code would
// otherwise only see the system's classes).
//
// Every call looks its class and method up anew, calls only when both are there, and reports
// a missing class or method, or an exception the Java side threw, as false with one log line.
// No JNI exception is ever left pending.
#include <jni.h>

namespace engine::platform::jni {

// From JNI_OnLoad; null forgets the VM (and the class loader).
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();
// The JNIEnv of the calling thread, attaching it to the VM when it is not (it is detached again
// when the thread ends). Null without a VM.
JNIEnv* currentEnv();

// Classes are looked up through the class loader of `anyHostClass` from now on (a global
// reference is kept). Null goes back to the env's FindClass.
void useClassLoaderOf(JNIEnv* env, jclass anyHostClass);

// Calls the static method `method` with descriptor "(Z)V" of the class `classPath`
// ("com/example/Activity") with `argument`. True when the call was made and returned normally.
bool callStaticVoidBoolean(const char* classPath, const char* method, bool argument);

}  // namespace engine::platform::jni

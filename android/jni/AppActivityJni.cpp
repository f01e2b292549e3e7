#include "android/jni/AppActivityJni.h"

#include "app/GameApplication.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/jni_host.h"

bool SaveImageAndroidJNI(bool saved) {
    return engine::platform::jni::callStaticVoidBoolean(kHostActivityClass, "SaveImageAndroidJNI", saved);
}

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::platform::jni::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_quillbrook_tandelo_AppActivity_nativeCreateApplication(JNIEnv* env, jclass activity) {
    if (!engine::platform::jni::javaVM()) {
        JavaVM* vm = nullptr;
        if (env->GetJavaVM(&vm) == JNI_OK) engine::platform::jni::setJavaVM(vm);
    }
    // The game thread may not be a Java thread: the activity's class loader finds its classes
    // from any thread.
    engine::platform::jni::useClassLoaderOf(env, activity);
    // The picture is already in the writable folder; the activity reads it from there.
    engine::platform::host::setAlbumHandler([](const std::string&) { return SaveImageAndroidJNI(true); });
    createGameApplication();
}

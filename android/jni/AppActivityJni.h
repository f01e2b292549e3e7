#pragma once
// The game's side of its Android host activity, com.quillbrook.tandelo.AppActivity: the
// library's load hook, the native entry point the activity calls, and the activity's static
// method that stores a saved picture in the device's photo album.
#include <jni.h>

// The host activity's class, as JNI names it.
inline constexpr const char* kHostActivityClass = "com/quillbrook/tandelo/AppActivity";

// Hands the picture just saved (P4Photo.png in the writable folder) to the activity's
// SaveImageAndroidJNI(boolean), looked up anew each time and called only when it is there.
// False (with a log line) when the class or the method is missing or the call threw.
bool SaveImageAndroidJNI(bool saved);

extern "C" {
// System.loadLibrary: keeps the VM for later calls.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
// The activity's `static native void nativeCreateApplication()`, called from onCreate: creates
// the game's single application object (replacing an earlier one), and routes the album
// through the activity from then on.
JNIEXPORT void JNICALL Java_com_quillbrook_tandelo_AppActivity_nativeCreateApplication(JNIEnv* env, jclass activity);
}

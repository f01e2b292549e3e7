// The Android host glue on a real JVM, Debian's JDK started through the JNI invocation API.
// The host activity's classes are loaded by a class loader of their own, as in an app, so that
// the system's FindClass does not see them. A save must call SaveImageAndroidJNI(true) exactly
// once; a missing class or method, or an exception in Java, is reported as a failure; and no
// JNI exception is ever left pending.
#include <gtest/gtest.h>

#include <jni.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "android/jni/AppActivityJni.h"
#include "app/GameApplication.h"
#include "engine/core/log.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/jni_host.h"

namespace {

JavaVM* vm = nullptr;
JNIEnv* env = nullptr;

// One VM for the whole process: a process cannot start a second one.
class Jvm : public ::testing::Environment {
public:
    void SetUp() override {
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>("-Xcheck:jni");  // misuse of JNI is fatal
        options[1].optionString = const_cast<char*>("-Xrs");         // the VM leaves SIGINT and SIGTERM alone
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    }
    void TearDown() override {
        if (vm) vm->DestroyJavaVM();
        vm = nullptr;
    }
};
const auto* jvm = ::testing::AddGlobalTestEnvironment(new Jvm);

// Fails the test on a pending exception (and clears it), so that no JNI call follows one.
template <typename T>
T checked(T value, const char* what) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << what << " threw";
    }
    return value;
}

// A class of `variant` (a folder of compiled test classes) through a class loader of its own,
// as a global reference.
jclass loadClass(const std::string& variant, const char* name) {
    const std::string folder = std::string(TANDELO_JAVA_CLASSES) + "/" + variant + "/";
    env->PushLocalFrame(32);
    jclass fileClass = env->FindClass("java/io/File");
    jobject file = checked(env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"),
                                          env->NewStringUTF(folder.c_str())), "new File");
    jobject uri = checked(env->CallObjectMethod(file, env->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;")), "toURI");
    jclass uriClass = env->FindClass("java/net/URI");
    jobject url = checked(env->CallObjectMethod(uri, env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;")), "toURL");
    jobjectArray urls = env->NewObjectArray(1, env->FindClass("java/net/URL"), url);
    jclass loaderClass = env->FindClass("java/net/URLClassLoader");
    jobject loader = checked(
        env->NewObject(loaderClass, env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"), urls), "new loader");
    jstring className = env->NewStringUTF(name);
    jobject found = checked(env->CallObjectMethod(
        loader, env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;"), className), name);
    jclass global = found ? static_cast<jclass>(env->NewGlobalRef(found)) : nullptr;
    env->PopLocalFrame(nullptr);
    return global;
}

int staticInt(jclass c, const char* field) { return env->GetStaticIntField(c, env->GetStaticFieldID(c, field, "I")); }
bool staticBool(jclass c, const char* field) {
    return env->GetStaticBooleanField(c, env->GetStaticFieldID(c, field, "Z")) == JNI_TRUE;
}

bool loggedError(const std::string& part) {
    for (const engine::log::Entry& e : engine::log::problems())
        if (e.level == engine::log::Level::Error && e.message.find(part) != std::string::npos) return true;
    return false;
}

class HostGlue : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(env, nullptr);
        JNI_OnLoad(vm, nullptr);
        engine::log::clearProblems();
        engine::log::setQuiet(true);
        // -Xcheck:jni writes its warnings (a call with an exception pending, one not checked
        // for) to standard output: it is caught here and must stay free of them.
        std::fflush(stdout);
        captured = std::tmpfile();
        savedStdout = ::dup(1);
        ::dup2(::fileno(captured), 1);
    }
    void TearDown() override {
        std::fflush(stdout);
        ::dup2(savedStdout, 1);
        ::close(savedStdout);
        std::rewind(captured);
        std::string output;
        for (int c; (c = std::fgetc(captured)) != EOF;) output += char(c);
        std::fclose(captured);
        EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
        destroyGameApplication();
        engine::platform::host::setAlbumHandler(nullptr);
        engine::platform::jni::useClassLoaderOf(env, nullptr);
        engine::log::setQuiet(false);
        engine::log::clearProblems();
    }
    // The activity's onCreate: the native entry point, called from its class.
    void startWith(jclass activity) {
        Java_com_quillbrook_tandelo_AppActivity_nativeCreateApplication(env, activity);
        ASSERT_NE(gameApplication(), nullptr);
    }
    // The colouring canvas's save, once the picture is written.
    bool save() { return engine::platform::host::saveImageToAlbum("/data/app/files/P4Photo.png"); }

    std::FILE* captured = nullptr;
    int savedStdout = -1;
};

TEST_F(HostGlue, ASaveCallsTheActivityOnceWithTrue_FromTheGameThreadOrAnother) {
    jclass activity = loadClass("full", "com.quillbrook.tandelo.AppActivity");
    ASSERT_NE(activity, nullptr);
    // The system's class loader does not know the app's classes: before the entry point has
    // handed over the activity's loader, the call finds no class and says so.
    EXPECT_FALSE(SaveImageAndroidJNI(true));
    EXPECT_TRUE(loggedError("no class com/quillbrook/tandelo/AppActivity"));
    EXPECT_FALSE(env->ExceptionCheck());

    startWith(activity);
    EXPECT_TRUE(save());
    EXPECT_EQ(staticInt(activity, "calls"), 1);
    EXPECT_TRUE(staticBool(activity, "last"));

    // A native thread is attached for the call, finds the class through the activity's loader,
    // and is detached when it ends.
    bool fromThread = false;
    std::thread([&] { fromThread = save(); }).join();
    EXPECT_TRUE(fromThread);
    EXPECT_EQ(staticInt(activity, "calls"), 2);
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(HostGlue, AMissingClassOrMethodIsReportedAndNothingIsLeftPending) {
    struct Case {
        const char* variant;
        const char* loadedClass;
        const char* error;
    };
    for (const Case& c : {Case{"nohost", "com.quillbrook.tandelo.Other", "no class com/quillbrook/tandelo/AppActivity"},
                          Case{"wrongmethod", "com.quillbrook.tandelo.AppActivity",
                               "no static method com/quillbrook/tandelo/AppActivity.SaveImageAndroidJNI(Z)V"}}) {
        SCOPED_TRACE(c.variant);
        engine::log::clearProblems();
        jclass loaded = loadClass(c.variant, c.loadedClass);
        ASSERT_NE(loaded, nullptr);
        startWith(loaded);
        EXPECT_FALSE(save());
        EXPECT_TRUE(loggedError(c.error));
        EXPECT_FALSE(env->ExceptionCheck());
        if (std::string(c.variant) == "wrongmethod") EXPECT_EQ(staticInt(loaded, "calls"), 0);
        // The VM goes on working.
        jclass string = env->FindClass("java/lang/String");
        EXPECT_NE(string, nullptr);
        env->DeleteLocalRef(string);
    }
}

TEST_F(HostGlue, AnExceptionThrownByTheActivityIsReportedAndCleared) {
    jclass activity = loadClass("full", "com.quillbrook.tandelo.AppActivity");
    ASSERT_NE(activity, nullptr);
    env->SetStaticBooleanField(activity, env->GetStaticFieldID(activity, "fail", "Z"), JNI_TRUE);
    startWith(activity);
    EXPECT_FALSE(save());
    EXPECT_EQ(staticInt(activity, "calls"), 1);
    EXPECT_TRUE(loggedError("SaveImageAndroidJNI(Z)V threw"));
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace

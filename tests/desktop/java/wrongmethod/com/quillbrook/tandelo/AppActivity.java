package com.quillbrook.tandelo;

// A host activity whose album method takes the wrong argument: it must not be called.
public class AppActivity {
    static int calls;

    public static void SaveImageAndroidJNI(int saved) {
        calls++;
    }
}

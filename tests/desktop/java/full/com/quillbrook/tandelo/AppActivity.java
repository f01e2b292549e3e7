package com.quillbrook.tandelo;

// Stands in for the host activity: counts the album calls and what they were given, and
// throws when told to.
public class AppActivity {
    static int calls;
    static boolean last;
    static boolean fail;

    public static void SaveImageAndroidJNI(boolean saved) {
        calls++;
        last = saved;
        if (fail) throw new IllegalStateException("the album is full");
    }
}

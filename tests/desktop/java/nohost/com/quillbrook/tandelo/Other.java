package com.quillbrook.tandelo;

// The only class of a build without the host activity.
public class Other {
}

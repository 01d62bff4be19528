// Linked into every program of a sanitized build, so a child started with a
// trimmed environment (tests isolate theirs) still stops at its first fault.
// Leaks are not checked: GTK, fontconfig and GLib keep their caches until exit.

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0";
}

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

// Compiled into every test program (not into test_support: ThreadSanitizer only reads this hook from
// the executable). Debian's cpp-httplib, behind the test HTTP server, is built without the
// sanitizer, which then misreads the library's own locking. Only calls made from inside that
// library are excused; the server's code in HttpTestServer.cpp is still checked.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcpp-httplib.so\n"; }
#endif

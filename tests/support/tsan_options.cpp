// Built into every test program of a ThreadSanitizer build: the runtime asks for its default
// options before main. TSAN_OPTIONS in the environment still adds to them and overrides them.
extern "C" const char* __tsan_default_options() {
  return "suppressions=" FORGE_TSAN_SUPPRESSIONS " second_deadlock_stack=1";
}

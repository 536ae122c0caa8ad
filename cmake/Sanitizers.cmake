# FORGE_SANITIZE builds everything with sanitizers:
#   ON      AddressSanitizer and UndefinedBehaviorSanitizer (./test's second pass)
#   thread  ThreadSanitizer (./test --tsan); the libraries the program links (Qt, glib, libburn)
#           are not instrumented, so tests/tsan.supp names their internals
if(FORGE_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(FORGE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

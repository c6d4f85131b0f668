# AddressSanitizer and UndefinedBehaviorSanitizer for the project's own targets, which
# link this interface target. Every UBSan finding aborts the process, so a test that
# triggers one fails instead of printing a report and passing.
option(PRODUCT_REPORT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(project_sanitizers INTERFACE)
if(PRODUCT_REPORT_SANITIZE)
    set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(project_sanitizers INTERFACE ${sanitizer_flags})
    target_link_options(project_sanitizers INTERFACE ${sanitizer_flags})
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer for every target; undefined
# behaviour aborts so that a test sees it as a failure.
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

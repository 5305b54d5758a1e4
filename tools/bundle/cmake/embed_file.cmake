# qeta_embed_file(<target> <symbol> <file>): a static library holding <file>'s bytes between the
# symbols <symbol>_start and <symbol>_end (followed by one NUL byte, so text files can be used as
# C strings). The bytes go in through the assembler's .incbin: no generated C array source.
function(qeta_embed_file target symbol file)
  set(asm ${CMAKE_CURRENT_BINARY_DIR}/${target}.S)
  file(CONFIGURE OUTPUT ${asm} CONTENT [[
    .section .rodata.@symbol@,"a",@progbits
    .balign 16
    .global @symbol@_start
    .hidden @symbol@_start
@symbol@_start:
    .incbin "@file@"
    .global @symbol@_end
    .hidden @symbol@_end
@symbol@_end:
    .byte 0
    .section .note.GNU-stack,"",@progbits
]] @ONLY)
  # The assembler does not report .incbin inputs as dependencies; name the file by hand.
  set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${file})
  add_library(${target} STATIC ${asm})
endfunction()

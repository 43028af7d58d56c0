# quorvane_add_icon(OUTPUT): the program's icon file, made at build time from
# the brand mark: seven 32-bit images of 16, 24, 32, 48, 64, 128 and 256
# pixels. The Windows program embeds it as its icon group; the Linux program
# takes its window icon from the same file.
find_program(QUORVANE_CONVERT convert REQUIRED)

function(quorvane_add_icon out)
  set(mark ${PROJECT_SOURCE_DIR}/assets/brand/quorvane_mark.png)
  add_custom_command(OUTPUT ${out}
    COMMAND ${QUORVANE_CONVERT} ${mark} -alpha on -define icon:auto-resize=256,128,64,48,32,24,16 ${out}
    DEPENDS ${mark}
    COMMENT "Making the program's icon from the brand mark"
    VERBATIM)
endfunction()

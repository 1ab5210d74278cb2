# Code that runs once per show, click, tool run or bus call is built for size in the optimised
# builds: it stays resident for the whole session, and its time is the toolkit's, the tool's or
# the disk's. That is the views, the kit, the shell, services and the tray and bus layer, and
# in the core and platform layers the sources named with marrowfen_size_optimized_sources.
# Scans, snapshot decoding, the change journal and the model's lists keep the build type's
# speed optimisation.
macro(marrowfen_optimize_for_size)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Os>)
endmacro()

function(marrowfen_size_optimized_sources)
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-Os>)
endfunction()

# A QML module's files compiled to bytecode only, without C++ for each binding: 0.4 MiB less
# code resident, and bindings that run once per show gain nothing measurable from native code
# (the first frame of a 5,000-row folder is the same either way).
function(marrowfen_qml_bytecode target)
  set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_ARGUMENTS "--only-bytecode")
endfunction()

# Code that runs once per show, click or bus call (views, the kit, the shell, services, the
# tray and bus layer) is built for size in the optimised builds: it stays resident for the
# whole session, and its speed is Qt's. The disk core, the platform layer and the model, where
# scans and lists spend their time, keep the build type's speed optimisation.
macro(marrowfen_optimize_for_size)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Os>)
endmacro()

# A QML module's files compiled to bytecode only, without C++ for each binding: 0.4 MiB less
# code resident, and bindings that run once per show gain nothing measurable from native code
# (the first frame of a 5,000-row folder is the same either way).
function(marrowfen_qml_bytecode target)
  set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_ARGUMENTS "--only-bytecode")
endfunction()

# Takes a screenshot of the program with its own headless display: a demo device made by the
# device tool, then velquin on it with a script that writes the picture once the start-up is
# done. HOME and the XDG folders point into WORK, so nothing of the builder's own is seen.
# cmake -DVELQUIN=... -DVQDEVICE=... -DWORK=dir -DOUTPUT=file.png [-DTAB=-contacts] -P VqScreenshot.cmake
if(NOT TAB)
  set(TAB -contacts)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home ${WORK}/runtime)
get_filename_component(out_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
foreach(setting VELQUIN_ZOOM VELQUIN_SCREEN DISPLAY WAYLAND_DISPLAY LC_ALL)
  unset(ENV{${setting}})
endforeach()
# The published screenshot is in English, whatever the builder's locale.
set(ENV{LANG} C.UTF-8)
set(ENV{HOME} ${WORK}/home)
set(ENV{XDG_DATA_HOME} ${WORK}/home/data)
set(ENV{XDG_CONFIG_HOME} ${WORK}/home/config)
set(ENV{XDG_RUNTIME_DIR} ${WORK}/runtime)
set(ENV{VELQUIN_DEVICE} ${WORK}/device)
set(ENV{VELQUIN_DISPLAY} headless)
set(ENV{VELQUIN_SCRIPT} ${WORK}/script.txt)
# A sanitizer build leaks nothing worth failing the build over here; its tests look at that.
set(ENV{ASAN_OPTIONS} detect_leaks=0)

execute_process(COMMAND ${VQDEVICE} init --demo RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vqdevice init --demo failed (${status})")
endif()
file(REMOVE ${OUTPUT})
file(WRITE ${WORK}/script.txt "idle\nshot ${OUTPUT}\n")
execute_process(COMMAND ${VELQUIN} ${TAB} RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${OUTPUT})
  message(FATAL_ERROR "velquin ${TAB} took no screenshot (exit ${status})")
endif()
file(REMOVE_RECURSE ${WORK})

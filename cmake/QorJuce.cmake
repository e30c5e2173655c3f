# qor_add_juce_libraries()
#
# Compiles the JUCE modules the project uses once per build tree into static libraries:
#   qor_juce       for the plug-ins (no plug-in hosting),
#   qor_juce_host  for the test host (JUCE's VST3 and VST2 hosting on).
# Only juce_audio_processors depends on the hosting switches; both libraries share one build of
# the modules it needs and of juce_osc (qor_juce_common). The plug-ins play no files and open no
# devices: juce_audio_utils, juce_audio_devices and juce_audio_formats are left out. Everything
# that links qor_juce or qor_juce_host gets the modules' include directories and definitions, so a
# plug-in target only compiles its own files and its format wrapper.
function(qor_add_juce_libraries)
    add_library(qor_juce_common STATIC)
    # Linking a module's target compiles its sources and those of the modules it needs.
    target_link_libraries(qor_juce_common
        PRIVATE
            juce::juce_gui_extra
            juce::juce_audio_basics
            juce::juce_osc
            juce::juce_recommended_config_flags
        PUBLIC
            juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    _qor_juce_library_settings(qor_juce_common)

    foreach(flavour qor_juce qor_juce_host)
        add_library(${flavour} STATIC)
        # The module's own sources, with its usage requirements (those of the modules it needs
        # come with qor_juce_common, built once).
        get_target_property(sources juce_audio_processors INTERFACE_SOURCES)
        target_sources(${flavour} PRIVATE ${sources})
        target_include_directories(${flavour} PRIVATE "$<TARGET_PROPERTY:juce_audio_processors,INTERFACE_INCLUDE_DIRECTORIES>")
        target_compile_definitions(${flavour}
            PRIVATE "$<TARGET_PROPERTY:juce_audio_processors,INTERFACE_COMPILE_DEFINITIONS>"
            PUBLIC JUCE_MODULE_AVAILABLE_juce_audio_processors=1)
        target_link_libraries(${flavour}
            PRIVATE juce::juce_recommended_config_flags
            PUBLIC qor_juce_common)
        _qor_juce_library_settings(${flavour})
    endforeach()

    target_compile_definitions(qor_juce PUBLIC JUCE_PLUGINHOST_VST3=0 JUCE_PLUGINHOST_VST=0)
    target_compile_definitions(qor_juce_host PUBLIC JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_VST=1)
    # The VST2 interface headers with a fixed-size speaker arrangement (see the header).
    target_include_directories(qor_juce_host BEFORE PRIVATE "${PROJECT_SOURCE_DIR}/tests/host/vst2fix")
endfunction()

# What every library of JUCE modules shares: the configuration Debian's JUCE needs, hidden
# symbols, and its include directories and definitions handed on to its consumers.
function(_qor_juce_library_settings name)
    target_compile_definitions(${name} PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_FORCE_USE_LEGACY_PARAM_IDS=1
        JUCE_MODAL_LOOPS_PERMITTED=0)
    # JUCE_VST3_CAN_REPLACE_VST2 is a deliverable's choice (qor_add_deliverable): it matters only
    # to the format wrappers compiled into each plug-in.

    if(QOR_UI_OPENGL)
        target_link_libraries(${name} PRIVATE juce::juce_opengl)
    endif()

    qor_hide_symbols(${name})

    # The sanitizer tree checks the project's code: JUCE gets AddressSanitizer only (its
    # undefined-behaviour checks would double JUCE's compile time) and line tables for stack
    # traces.
    if(QOR_SANITIZE)
        target_compile_options(${name} PRIVATE -fno-sanitize=undefined -O1
                               $<IF:$<CXX_COMPILER_ID:Clang>,-gline-tables-only,-g1>)
    endif()

    set_target_properties(${name} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>"
        INTERFACE_COMPILE_DEFINITIONS "$<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>")
endfunction()

# qor_hide_symbols(<target>)
#
# For a static library that goes into plug-ins: its symbols stay inside each plug-in. Exported,
# the inline functions' static variables of one plug-in's JUCE bind process-wide, and a second
# plug-in of this project loaded into the same host runs on the first one's objects.
function(qor_hide_symbols target)
    set_target_properties(${target} PROPERTIES
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# qor_fuzz_coverage(<target>)
#
# For a library of the project's code: in a tree with fuzz targets it carries libFuzzer's
# coverage, so that the fuzzers link it as it is. Everywhere else in that tree (plug-ins, tests)
# the sanitizer runtime's no-op hooks answer its coverage calls.
function(qor_fuzz_coverage target)
    if(QOR_BUILD_FUZZERS)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# qor_project_warnings(<target>)
#
# The project's own code compiles with JUCE's recommended warnings, as errors.
function(qor_project_warnings target)
    target_link_libraries(${target} PRIVATE juce::juce_recommended_warning_flags)
    target_compile_options(${target} PRIVATE -Werror)
endfunction()

# qor_use_patched_vst3_wrapper(<patch file>)
#
# JUCE 7.0.5's VST3 wrapper crashes on a corrupt project state and reads past its MIDI mapping
# table on a host's query, and no extension point reaches that code (the patch's header says
# where). At configure time this copies the wrapper's one source into the build tree, applies the
# patch, and has every VST3 plug-in target compile that copy instead of the module's; JUCE is
# otherwise used as shipped. Call it once, after find_package(JUCE).
function(qor_use_patched_vst3_wrapper patch_file)
    set(module "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(original "${module}/VST3/juce_VST3_Wrapper.cpp")
    set(work "${CMAKE_BINARY_DIR}/juce_vst3_wrapper")
    set(patched "${work}/VST3/juce_VST3_Wrapper.cpp")
    find_program(QOR_PATCH_PROGRAM patch REQUIRED)

    # JUCE ships the file with CRLF line ends; the patch is plain LF text.
    file(READ "${original}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    file(MAKE_DIRECTORY "${work}/VST3")
    file(WRITE "${work}/candidate.cpp" "${text}")
    execute_process(
        COMMAND "${QOR_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch --quiet
                -i "${patch_file}" "${work}/candidate.cpp"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patch_file} does not apply to ${original}:\n${output}")
    endif()
    # Rewritten only when it changes, so reconfiguring does not rebuild every VST3 plug-in.
    file(COPY_FILE "${work}/candidate.cpp" "${patched}" ONLY_IF_DIFFERENT)
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${patch_file}" "${original}")

    # The module's VST3 wrapper target hands its source to each <target>_VST3: swap in the copy.
    # Its "../utility/..." includes resolve through the module's VST3 folder.
    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(FIND sources "${module}/juce_audio_plugin_client_VST3.cpp" index)
    if(index EQUAL -1)
        message(FATAL_ERROR "JUCE's VST3 wrapper target does not list the wrapper source: ${sources}")
    endif()
    list(REMOVE_AT sources ${index})
    list(APPEND sources "${patched}")
    set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${sources}")
    target_include_directories(juce_audio_plugin_client_VST3 INTERFACE "${module}/VST3")
endfunction()

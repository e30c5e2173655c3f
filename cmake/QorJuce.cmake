# qor_add_juce_library(<name> [HOSTING])
#
# Compiles the JUCE modules once into the static library <name>. Everything that links it gets
# the modules' include directories and definitions, so a plug-in target only compiles its own
# files and its format wrapper. HOSTING turns on JUCE's VST3 and VST2 plug-in hosting (the test
# host); the plug-ins themselves use the library without it.
function(qor_add_juce_library name)
    cmake_parse_arguments(ARG "HOSTING" "" "" ${ARGN})

    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE
            juce::juce_audio_utils
            juce::juce_osc
            juce::juce_recommended_config_flags
        PUBLIC
            juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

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

    if(ARG_HOSTING)
        target_compile_definitions(${name} PUBLIC JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_VST=1)
        # The VST2 interface headers with a fixed-size speaker arrangement (see the header).
        target_include_directories(${name} BEFORE PRIVATE "${PROJECT_SOURCE_DIR}/tests/host/vst2fix")
    else()
        target_compile_definitions(${name} PUBLIC JUCE_PLUGINHOST_VST3=0 JUCE_PLUGINHOST_VST=0)
    endif()

    # Hand the modules' include directories and definitions on to the consumers.
    set_target_properties(${name} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>"
        INTERFACE_COMPILE_DEFINITIONS "$<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>")
endfunction()

# qor_project_warnings(<target>)
#
# The project's own code compiles with JUCE's recommended warnings, as errors.
function(qor_project_warnings target)
    target_link_libraries(${target} PRIVATE juce::juce_recommended_warning_flags)
    target_compile_options(${target} PRIVATE -Werror)
endfunction()

# The headers nearly every file of the project's code reads (JUCE's modules, the standard
# library). With QOR_PRECOMPILE_HEADERS they are compiled once for the project's libraries and once
# for its test programs, and every such target reuses them.
set(QOR_PRECOMPILED_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_osc/juce_osc.h>
    <algorithm>
    <array>
    <atomic>
    <cmath>
    <cstdint>
    <cstring>
    <functional>
    <memory>
    <string>
    <vector>)

# qor_add_library(<name> SOURCES <files...> [LINKS <targets...>])
#
# A static library of the project's own code: linked to the plug-ins' JUCE, headers reached
# from the project root ("core/MyEffect.h"), warnings as errors, the precompiled headers of the
# project's libraries.
function(qor_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    _qor_library_settings(${name})

    if(QOR_PRECOMPILE_HEADERS)
        # Reused from a library with the same flags and no code of its own.
        if(NOT TARGET qor_library_pch)
            set(source "${CMAKE_BINARY_DIR}/qor_library_pch.cpp")
            if(NOT EXISTS "${source}")
                file(WRITE "${source}" "// The project libraries' precompiled headers: no code of its own.\n")
            endif()
            add_library(qor_library_pch STATIC "${source}")
            _qor_library_settings(qor_library_pch)
            target_precompile_headers(qor_library_pch PRIVATE ${QOR_PRECOMPILED_HEADERS})
        endif()
        target_precompile_headers(${name} REUSE_FROM qor_library_pch)
    endif()
endfunction()

function(_qor_library_settings name)
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC qor_juce)
    qor_project_warnings(${name})
    qor_hide_symbols(${name})
    qor_fuzz_coverage(${name})
endfunction()

# qor_add_deliverable(<target>
#     EFFECT <effect library> HEADER <effect header> FACTORY <factory function>
#     RECORD <deliverable record>
#     FORMAT VST3|VST|AU|AAX NAME <plug-in name> CODE <4-char plug-in code>
#     [PRODUCT <file name>] [VST3_CATEGORIES <categories...>] [REPLACES_VST2]
#     [AU_EXPORT <name>] [AAX_SETTINGS <settings record>] [CHANNEL_FACTORY <function>])
#
# One plug-in: the effect library, the entry that hands the deliverable's constant record to the
# effect's factory, and the wrapper for the format. The built bundle's path is the property
# JUCE_PLUGIN_ARTEFACT_FILE of <target>_VST3 or <target>_VST.
#
# REPLACES_VST2 (VST3): hosts take the plug-in for the successor of the VST2 plug-in with the
# same code: class identifiers derived from the code, and the state wrapped in the VST2 bank
# envelope (with the project's own bank record header, adapters/vst3).
#
# AU and AAX: a shared library of the effect on the project's stand-in wrapper (adapters/au,
# adapters/aax), at $<TARGET_FILE:<target>>, without CODE: the Audio Unit subtype is the record's
# effect code, the AAX codes are in its settings. AU_EXPORT names its exports <name>Factory and
# <name>Entry. AAX_SETTINGS is its record of adapters/aax/AaxSettings.h; CHANNEL_FACTORY, the
# effect's function that picks a processor for the host's channel counts (without it every
# instance gets the deliverable's one processor).
function(qor_add_deliverable target)
    cmake_parse_arguments(ARG "REPLACES_VST2"
        "EFFECT;HEADER;FACTORY;RECORD;FORMAT;NAME;CODE;PRODUCT;AU_EXPORT;AAX_SETTINGS;CHANNEL_FACTORY"
        "VST3_CATEGORIES" ${ARGN})
    if(NOT ARG_PRODUCT)
        string(REPLACE " " "" ARG_PRODUCT "${ARG_NAME}")
    endif()
    if(ARG_FORMAT STREQUAL "AU" OR ARG_FORMAT STREQUAL "AAX")
        _qor_add_standin_deliverable(${target} ${ARGN})
        return()
    endif()
    if(NOT ARG_VST3_CATEGORIES)
        set(ARG_VST3_CATEGORIES Fx)
    endif()

    juce_add_plugin(${target}
        PRODUCT_NAME "${ARG_PRODUCT}"
        PLUGIN_NAME "${ARG_NAME}"
        COMPANY_NAME "Oxt-Qor"
        PLUGIN_MANUFACTURER_CODE Oxtq
        PLUGIN_CODE "${ARG_CODE}"
        VERSION ${PROJECT_VERSION}
        FORMATS ${ARG_FORMAT}
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT TRUE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        COPY_PLUGIN_AFTER_BUILD FALSE
        VST3_CATEGORIES ${ARG_VST3_CATEGORIES}
        VST2_CATEGORY kPlugCategEffect)

    _qor_deliverable_entry(${target})

    # PUBLIC: the wrapper target compiles against the shared-code target's interface.
    if(ARG_REPLACES_VST2)
        target_compile_definitions(${target} PUBLIC JUCE_VST3_CAN_REPLACE_VST2=1)
        target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/adapters/vst3")
    else()
        target_compile_definitions(${target} PUBLIC JUCE_VST3_CAN_REPLACE_VST2=0)
    endif()
endfunction()

# The AU and AAX deliverables of qor_add_deliverable: called from it, so its parsed ARG_*
# variables are this function's too.
function(_qor_add_standin_deliverable target)
    add_library(${target} MODULE)
    _qor_deliverable_entry(${target})
    if(ARG_FORMAT STREQUAL "AU")
        if(NOT ARG_AU_EXPORT)
            message(FATAL_ERROR "${target}: AU deliverables need AU_EXPORT")
        endif()
        target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/adapters/au/AudioUnitEntry.cpp")
        target_compile_definitions(${target} PRIVATE
            QOR_AU_FACTORY_NAME=${ARG_AU_EXPORT}Factory
            QOR_AU_ENTRY_NAME=${ARG_AU_EXPORT}Entry)
        target_link_libraries(${target} PRIVATE qor_adapter_au)
        set(suffix ".component.so")
    else()
        if(NOT ARG_AAX_SETTINGS)
            message(FATAL_ERROR "${target}: AAX deliverables need AAX_SETTINGS")
        endif()
        target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/adapters/aax/AaxEntry.cpp")
        target_compile_definitions(${target} PRIVATE QOR_CHANNEL_ENTRY=1 QOR_AAX_SETTINGS=${ARG_AAX_SETTINGS})
        if(ARG_CHANNEL_FACTORY)
            target_compile_definitions(${target} PRIVATE QOR_EFFECT_CHANNEL_FACTORY=${ARG_CHANNEL_FACTORY})
        endif()
        target_link_libraries(${target} PRIVATE qor_adapter_aax)
        set(suffix ".aaxplugin.so")
    endif()

    qor_hide_symbols(${target})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME "${ARG_PRODUCT}"
        SUFFIX "${suffix}"
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/${target}_artefacts/${ARG_FORMAT}")
endfunction()

# The entry every deliverable compiles: the effect's header and factory and the deliverable's
# record (caller's ARG_* variables), linked to the effect.
function(_qor_deliverable_entry target)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/adapters/PluginEntry.cpp")
    target_compile_definitions(${target} PRIVATE
        QOR_EFFECT_HEADER="${ARG_HEADER}"
        QOR_EFFECT_FACTORY=${ARG_FACTORY}
        QOR_DELIVERABLE_RECORD=${ARG_RECORD})
    target_link_libraries(${target} PRIVATE ${ARG_EFFECT} qor_adapters qor_juce)
    qor_project_warnings(${target})
endfunction()

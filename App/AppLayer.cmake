# The application's layers, each a static target of its own folder:
#
#   State  ->  Desktop  ->  Views  ->  Shell
#
# As in the library, includes are written with their layer
# ("App/State/AppState.h") and a layer sees only its own folder and those of
# the layers it links: each target's include folder holds one link,
# App/<Folder>, to its own source folder. A view cannot include a header of
# the shell, nor the state a header of any layer above it, and nothing sees a
# part of the library that its layer does not link.

# Gives `target`, built from the current source folder, its include root.
function(dustwick_app_layer target)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(include_root ${CMAKE_CURRENT_BINARY_DIR}/include)
    file(MAKE_DIRECTORY ${include_root}/App)
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_root}/App/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${include_root})
endfunction()

# Checks, when the tests are built, that the layer `target` sees the headers
# of the layers after SEES (its own among them) and none of those after
# HIDES: a build that breaks the order above fails here, before any source
# of a layer comes to include what it must not.
function(dustwick_app_layer_check target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SEES;HIDES")
    set(checks "")
    foreach(layer IN LISTS arg_SEES arg_HIDES)
        file(GLOB headers ${PROJECT_SOURCE_DIR}/App/${layer}/*.h)
        list(GET headers 0 header)
        get_filename_component(header ${header} NAME)
        if(layer IN_LIST arg_SEES)
            string(APPEND checks "#if !__has_include(\"App/${layer}/${header}\")\n"
                "#error \"${target} must see the ${layer} layer\"\n#endif\n")
        else()
            string(APPEND checks "#if __has_include(\"App/${layer}/${header}\")\n"
                "#error \"${target} must not see the ${layer} layer\"\n#endif\n")
        endif()
    endforeach()
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}LayerCheck.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "${checks}")
    add_library(${target}LayerCheck OBJECT ${source})
    target_link_libraries(${target}LayerCheck PRIVATE ${target})
endfunction()

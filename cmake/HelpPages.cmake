# Writes the help pages into their frame (HelpFrame.cmake). A page in resources/help holds its
# <title> line, its <h1> line, then everything that follows the header.
#   cmake -DIN=resources/help -DOUT=help -P HelpPages.cmake
include("${CMAKE_CURRENT_LIST_DIR}/HelpFrame.cmake")
file(GLOB pages "${IN}/*.html")
foreach(page IN LISTS pages)
    file(READ "${page}" text)
    string(REGEX MATCH "^<title>([^\n]*)</title>\n  <h1>([^\n]*)</h1>\n" head "${text}")
    if(NOT head)
        message(FATAL_ERROR "${page}: a help page begins with its <title> line and <h1> line")
    endif()
    set(title "${CMAKE_MATCH_1}")
    set(heading "${CMAKE_MATCH_2}")
    string(LENGTH "${head}" skip)
    string(SUBSTRING "${text}" ${skip} -1 rest)
    get_filename_component(name "${page}" NAME)
    set(product "${QZ_HELP_PRODUCT}")
    if(name STREQUAL "index.html")
        # the contents page's heading names the product already
        set(product "网络版 2.1")
    endif()
    qz_write_help_page("${OUT}/${name}" "${title}" "${heading}" "${product}" "${rest}")
endforeach()

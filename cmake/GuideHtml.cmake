# Writes the help page of docs/GUIDE.md: cmark-gfm turns the Markdown into HTML, which goes
# into the frame the other help pages have (HelpFrame.cmake), with their links.
#   cmake -DCMARK=... -DIN=docs/GUIDE.md -DOUT=help/guide.html -P GuideHtml.cmake
file(READ "${IN}" md)
# the first line is the page's title
string(REGEX MATCH "^# ([^\n]*)\n" first "${md}")
set(title "${CMAKE_MATCH_1}")
string(LENGTH "${first}" skip)
string(SUBSTRING "${md}" ${skip} -1 body_md)
file(WRITE "${OUT}.md" "${body_md}")
execute_process(COMMAND "${CMARK}" --unsafe -e table "${OUT}.md"
                OUTPUT_VARIABLE body RESULT_VARIABLE rc)
file(REMOVE "${OUT}.md")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmark-gfm failed on ${IN}")
endif()
# the README is not shipped with the help pages: its links stay as plain text there
string(REGEX REPLACE "<a href=\"\\.\\./README\\.md[^\"]*\">([^<]*)</a>" "\\1" body "${body}")
include("${CMAKE_CURRENT_LIST_DIR}/HelpFrame.cmake")
qz_write_help_page("${OUT}" "${title}" "${title}" "${QZ_HELP_PRODUCT}" "<nav><a href=\"index.html\">目录</a><a href=\"guide.html\">使用入门</a><a href=\"main.html\">主窗口</a><a href=\"DBConfig.html\">数据库连接</a><a href=\"faq.html\">常见问题</a></nav>
<main>
${body}</main>
<footer>澜拓销售管理系统 · 帮助文件</footer>
</body>
</html>
")

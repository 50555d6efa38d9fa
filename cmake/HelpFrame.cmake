# The frame every help page shares: the head with the style sheet, and the header with the
# page's heading and the product line. `rest` is what follows the header (links, text).
set(QZ_HELP_PRODUCT "澜拓销售管理系统 网络版 2.1")
function(qz_write_help_page out title heading product rest)
    file(WRITE "${out}" "<!DOCTYPE html>
<html lang=\"zh-CN\">
<head>
<meta charset=\"utf-8\">
<title>${title}</title>
<link rel=\"stylesheet\" href=\"style.css\">
</head>
<body>
<header>
  <h1>${heading}</h1>
  <p>${product}</p>
</header>
${rest}")
endfunction()

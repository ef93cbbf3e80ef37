# Writes the service worker with the build's name: a hash of every file it
# keeps, so any change to any of them gives the cache a new name.
#   cmake -DSITE=DIR -DFILES="a;b;..." -DTEMPLATE=sw.js.in -P stamp.cmake
set(all "")
set(quoted "")
foreach(file ${FILES})
  file(SHA256 "${SITE}/${file}" sum)
  string(APPEND all "${file} ${sum}\n")
  list(APPEND quoted "\"${file}\"")
endforeach()
string(SHA256 hash "${all}")
string(SUBSTRING "${hash}" 0 16 PRATFALL_BUILD_HASH)
list(JOIN quoted ", " PRATFALL_SITE_FILES)
configure_file("${TEMPLATE}" "${SITE}/sw.js.new" @ONLY)
file(RENAME "${SITE}/sw.js.new" "${SITE}/sw.js")

# Writes the site's service worker: the list of the site's files and a version drawn from their
# bytes, so every build that changes a file names a new cache. Run as
#   cmake -DSITE=<folder> -DTEMPLATE=<service-worker.js.in> "-DFILES=a;b;..." -P service_worker.cmake
# by the build, and by the tests that make a changed build of a copied site.
if(NOT SITE OR NOT TEMPLATE OR NOT FILES)
  message(FATAL_ERROR "service_worker.cmake needs SITE, TEMPLATE and FILES")
endif()
set(digests "")
set(quoted "")
foreach(file ${FILES})
  if(NOT EXISTS ${SITE}/${file})
    message(FATAL_ERROR "the site has no ${file}")
  endif()
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  if(quoted)
    string(APPEND quoted ", ")
  endif()
  string(APPEND quoted "'${file}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 SORVANE_SITE_VERSION)
set(SORVANE_SITE_FILES_QUOTED "${quoted}")
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)

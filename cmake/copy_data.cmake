# Lays out the installation folder: the content of data/ (when there is any) under dist/.
if(EXISTS "${SRC}")
  file(COPY "${SRC}/" DESTINATION "${DST}")
else()
  file(MAKE_DIRECTORY "${DST}")
endif()

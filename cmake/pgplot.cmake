# The plotting library (Debian pgplot5), linked static, as the imported target pgplot::pgplot.
# Programs link it through the target devices (lib/devices), which puts the system's device table
# before it. PGPLOT_LINK_LIBRARIES is its link line, also written into the installed package file.
set(PGPLOT_LIBDIR /usr/lib CACHE PATH "where libpgplot.a and libcpgplot.a are")
find_package(X11 REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)

# The system libraries by plain name, so that the package file names nothing of this machine's
# search paths beyond the plotting library's own folder.
set(PGPLOT_LINK_LIBRARIES ${PGPLOT_LIBDIR}/libcpgplot.a ${PGPLOT_LIBDIR}/libpgplot.a
  gfortran X11 png z m)
add_library(pgplot::pgplot INTERFACE IMPORTED)
set_target_properties(pgplot::pgplot PROPERTIES INTERFACE_LINK_LIBRARIES "${PGPLOT_LINK_LIBRARIES}")

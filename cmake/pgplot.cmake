# Static link of the plotting library (Debian pgplot5).
# pgplot_link(target): the program's objects, then the system's device table and devices as an
# OBJECT library (devices_obj), then the archives, so that the archive's own grexec.o never enters.
set(PGPLOT_LIBDIR /usr/lib CACHE PATH "where libpgplot.a and libcpgplot.a are")
find_package(X11 REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)

function(pgplot_link target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:devices_obj>)
  target_link_libraries(${target} PRIVATE giflzw mosaic_guard stdc++)
  target_link_libraries(${target} PRIVATE
    ${PGPLOT_LIBDIR}/libcpgplot.a ${PGPLOT_LIBDIR}/libpgplot.a
    gfortran ${X11_X11_LIB} PNG::PNG ZLIB::ZLIB m)
endfunction()

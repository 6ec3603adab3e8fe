# Documents installed as Debian ships them: compressed by gzip -9n (no name, no time stamp), and
# configured for the prefix they are installed to. `cmake --install --prefix /usr` and cpack (which
# installs to /usr) then get a man page naming /usr/share/..., whatever prefix the build was
# configured with.

# Installs template (an @VAR@ file such as quilbex.1.in) as man page in section, configured at
# install time. Besides the variables set when this is called, the template may use
# CMAKE_INSTALL_FULL_<dir> for BINDIR, DATADIR, MANDIR and DOCDIR: the installing prefix's paths.
function(quilbex_install_man_page template section)
    get_filename_component(template ${template} ABSOLUTE)
    get_filename_component(page ${template} NAME_WLE)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/install-${page}.cmake)
    set(values "")
    foreach(var PROJECT_VERSION PROJECT_HOMEPAGE_URL QUILBEX_RELEASE_DATE QUILBEX_APP_ID)
        string(APPEND values "set(${var} [==[${${var}}]==])\n")
    endforeach()
    foreach(dir BINDIR DATADIR MANDIR DOCDIR)
        string(APPEND values "set(dir_${dir} [==[${CMAKE_INSTALL_${dir}}]==])\n")
    endforeach()
    file(WRITE ${script} "${values}"
        "foreach(dir BINDIR DATADIR MANDIR DOCDIR)\n"
        "    if(IS_ABSOLUTE \"\${dir_\${dir}}\")\n"
        "        set(CMAKE_INSTALL_FULL_\${dir} \"\${dir_\${dir}}\")\n"
        "    else()\n"
        "        set(CMAKE_INSTALL_FULL_\${dir} \"\${CMAKE_INSTALL_PREFIX}/\${dir_\${dir}}\")\n"
        "    endif()\n"
        "endforeach()\n"
        "set(page [==[${CMAKE_CURRENT_BINARY_DIR}/installed/${page}]==])\n"
        "configure_file([==[${template}]==] \"\${page}\" @ONLY)\n"
        "execute_process(COMMAND gzip -9nf \"\${page}\" COMMAND_ERROR_IS_FATAL ANY)\n"
        "file(INSTALL \"\${page}.gz\" DESTINATION \"\${CMAKE_INSTALL_FULL_MANDIR}/man${section}\")\n")
    install(SCRIPT ${script})
endfunction()

# Installs file compressed as name.gz into destination (relative to the prefix).
function(quilbex_install_gzipped file destination)
    get_filename_component(file ${file} ABSOLUTE)
    get_filename_component(name ${file} NAME)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/installed/${name})
    install(CODE "
        configure_file([==[${file}]==] [==[${copy}]==] COPYONLY)
        execute_process(COMMAND gzip -9nf [==[${copy}]==] COMMAND_ERROR_IS_FATAL ANY)
        file(INSTALL [==[${copy}.gz]==] DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${destination}\")
    ")
endfunction()

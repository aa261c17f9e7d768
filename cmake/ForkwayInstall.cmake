# Where `cmake --install` puts the game and the server (FHS and XDG places under
# CMAKE_INSTALL_PREFIX), and the two Debian packages CPack makes of them: forkway and
# forkway-server. scripts/package.sh builds both.
set(forkway_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(forkway_generated ${PROJECT_BINARY_DIR}/packaging)

# Texts that name the version; manual pages and changelogs go in compressed, as Debian keeps them.
configure_file(${forkway_packaging}/org.forkway.Forkway.metainfo.xml ${forkway_generated}/org.forkway.Forkway.metainfo.xml @ONLY)
find_program(FORKWAY_GZIP gzip REQUIRED)
foreach(page forkway.6 forkway-verifier.6 forkway-server.8 changelog)
  configure_file(${forkway_packaging}/${page} ${forkway_generated}/${page} @ONLY)
  # -n keeps names and times out of the archive, so the same tree packs to the same bytes.
  execute_process(COMMAND ${FORKWAY_GZIP} -9nf ${forkway_generated}/${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# The game: its program (in games/, where Debian and the FHS keep games), its resources (found relative to the program), its menu entry, icon,
# AppStream description and manual page. Its Chinese font comes from the system (fontconfig).
install(TARGETS forkway RUNTIME DESTINATION ${FORKWAY_GAME_BINDIR} COMPONENT game)
# The run boards' verifier is the game's own headless simulation, so it ships with the game and
# its resources; an operator starts as many as the posts need (docs/server.md).
install(TARGETS forkway-verifier RUNTIME DESTINATION ${FORKWAY_GAME_BINDIR} COMPONENT game)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/forkway/resources
  COMPONENT game)
install(FILES ${forkway_packaging}/org.forkway.Forkway.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT game)
install(FILES ${forkway_packaging}/org.forkway.Forkway.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
install(FILES ${forkway_generated}/org.forkway.Forkway.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  COMPONENT game)
install(FILES ${forkway_generated}/forkway.6.gz ${forkway_generated}/forkway-verifier.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
  COMPONENT game)
install(FILES ${forkway_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/forkway COMPONENT game)
install(FILES ${forkway_generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/forkway
  RENAME changelog.gz COMPONENT game)

# The server: its program, a systemd unit running it as its own user, the settings file the unit
# reads (kept by the package manager as a configuration file), and its manual page.
install(TARGETS forkway-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
set(FORKWAY_SYSTEMD_UNIT_DIR "lib/systemd/system" CACHE STRING "where the server's systemd unit goes, under the prefix")
install(FILES ${forkway_packaging}/forkway-server.service DESTINATION ${FORKWAY_SYSTEMD_UNIT_DIR} COMPONENT server)
# The settings may hold the admin key: readable by root only (systemd reads it before it drops
# to the service's user). Under the prefix /usr they go to /etc, as GNUInstallDirs has it; the
# choice is made when installing, because CPack installs under /usr whatever the build's prefix.
string(CONFIGURE [[
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(forkway_settings_dir "/etc/default")
  else()
    set(forkway_settings_dir "${CMAKE_INSTALL_PREFIX}/etc/default")
  endif()
  file(INSTALL "@forkway_packaging@/forkway-server.default" DESTINATION "${forkway_settings_dir}"
    RENAME forkway-server PERMISSIONS OWNER_READ OWNER_WRITE)
]] forkway_settings_install @ONLY)
install(CODE "${forkway_settings_install}" COMPONENT server)
install(FILES ${forkway_packaging}/server/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME forkway-server COMPONENT server)
install(FILES ${forkway_generated}/forkway-server.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)
install(FILES ${forkway_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/forkway-server COMPONENT server)
install(FILES ${forkway_generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/forkway-server
  RENAME changelog.gz COMPONENT server)

# Debian packages. Library dependencies are read off the programs (dpkg-shlibdeps); what the
# programs only open at run time is declared by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME forkway)
set(CPACK_PACKAGE_VENDOR "The Forkway team")
set(CPACK_PACKAGE_CONTACT "The Forkway team <team@forkway.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(CPACK_DEBIAN_GAME_PACKAGE_NAME forkway)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-wqy-microhei, fontconfig")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_COMPONENT_GAME_DESCRIPTION "portrait tapping game: turn at every corner and fork
A character walks a road laid ahead of it; the player taps to turn at its
corners and forks while pickups and events change how fast the score grows.
Three runs feed a progression of levels, decorations, a god weapon, treasure
boxes, clovers and a shop. All of the game's text is in Simplified Chinese.")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME forkway-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "redis-server")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${forkway_packaging}/server/conffiles ${forkway_packaging}/server/postinst
  ${forkway_packaging}/server/prerm ${forkway_packaging}/server/postrm)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "online services for Forkway players (HTTP JSON on Redis)
Accounts, sessions, play-time compliance, leaderboards, the notice and
analytics for the Forkway game, kept in Redis so instances can be restarted
or added without losing a session or a board entry. Runs as a systemd
service under its own user.")
include(CPack)

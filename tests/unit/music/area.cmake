if(VELORIA_WINDOWS)
  # The Windows tests play a short MP3 made here with sox and lame.
  set(music_fixtures ${CMAKE_BINARY_DIR}/music_fixtures)
  add_custom_command(OUTPUT ${music_fixtures}/tone.mp3
    COMMAND ${CMAKE_COMMAND} -E make_directory ${music_fixtures}
    COMMAND sox -n -r 44100 -c 2 -b 16 ${music_fixtures}/tone.wav synth 2 sine 440
    COMMAND lame --quiet ${music_fixtures}/tone.wav ${music_fixtures}/tone.mp3
    COMMENT "Making the MP3 of the music tests")
  add_custom_target(music_fixtures DEPENDS ${music_fixtures}/tone.mp3)
  add_dependencies(${target} music_fixtures)
  target_compile_definitions(${target} PRIVATE VELORIA_MUSIC_FIXTURES="${music_fixtures}")
endif()

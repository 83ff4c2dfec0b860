# The toolkit's platform-free sources (views, controls, frame, editor base), which every
# back end's library compiles beside its own files: toolkit_sources, as full paths.
set(toolkit_sources
  bitmap.cpp
  buttons.cpp
  canvas.cpp
  changed_params.cpp
  control.cpp
  drag_tracking.cpp
  editor.cpp
  effect_parameters.cpp
  frame.cpp
  geometry.cpp
  module_state.cpp
  picture_key.cpp
  platform.cpp
  rotary_knob.cpp
  shared_picture.cpp
  text_field.cpp
  toolkit_form.cpp
  track_slider.cpp
  value_display.cpp
  view.cpp)
list(TRANSFORM toolkit_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)

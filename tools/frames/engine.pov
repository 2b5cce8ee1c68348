// The opposed-piston engine at one position of its cycle.  Rendered as an
// animation whose frames (engine.ini) make one crank revolution; frame k
// shows crank angle 360 degrees times k over the frame count.
#version 3.7;

global_settings { assumed_gamma 1.0 }

#include "engine_view.inc"
#include "engine_assembly.inc"

// Driven by the frame number rather than the clock, so the last frame is one
// step before the first and the loop has no seam.
#declare FrameCount = final_frame - initial_frame + 1;
#declare CrankAngle = 360 * (frame_number - initial_frame) / FrameCount;

light_source {
  <0, 0, 0> color rgb 1
  parallel
  point_at <-0.4, -1, 0.6>
  shadowless
}

AssembleEngine(CrankAngle)
#for (Part, 0, EnginePartCount - 1)
  object { EnginePart[Part] texture { EnginePartTexture[Part] } }
#end

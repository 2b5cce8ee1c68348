// The opposed-piston engine at one position of its cycle.  Rendered as an
// animation whose frames (engine.ini) make one crank revolution.
#version 3.7;

global_settings { assumed_gamma 1.0 }

#include "engine_view.inc"
#include "engine_assembly.inc"

// Parallel light from above, in front, from the exhaust side.
#declare LightTravel = <-0.4, -1, 0.6>;
light_source {
  <0, 0, 0> color rgb 1
  parallel
  point_at LightTravel
  shadowless
}

AssembleEngine(FrameCrankAngle)
#for (Part, 0, EnginePartCount - 1)
  object { EnginePart[Part] texture { EnginePartTexture[Part] } }
#end

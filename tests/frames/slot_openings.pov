// Where the port slots' openings show in the pictures: the pictures' view
// and parts at the frame's crank angle, every part black on white, with the
// slots filled.  A line of sight that enters slot s (counted from 0) of the
// intake ring ends on red (s + 1) * 10 / 255, of the exhaust ring on blue
// (s + 1) * 10 / 255, wherever no other part hides the opening.  Render
// without antialiasing and with File_Gamma 1, so every pixel holds one such
// colour exactly.
#version 3.7;

global_settings { assumed_gamma 1.0 ambient_light 1 }

#include "engine_view.inc"
#include "engine_assembly.inc"

AssembleEngine(FrameCrankAngle)

#for (Part, 0, EnginePartCount - 1)
  object { EnginePart[Part] pigment { rgb 0 } finish { ambient 0 diffuse 0 } }
#end

#macro SlotFillings(NearX, FarX, Colour)
  #for (Slot, 0, SlotCount - 1)
    intersection {
      LinerWall()
      PortSlot(NearX, FarX, Slot)
      pigment { rgb Colour * (Slot + 1) * 10 / 255 }
      finish { ambient 1 diffuse 0 }
    }
  #end
#end

SlotFillings(IntakeSlotOuterX, IntakeSlotInnerX, x)
SlotFillings(ExhaustSlotInnerX, ExhaustSlotOuterX, z)

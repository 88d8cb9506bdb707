ardour {
	["type"]    = "dsp",
	name        = "Ondrel Raw Player",
	category    = "Utility",
	license     = "MIT",
	author      = "Ostrelka",
	description = "Plays interleaved stereo float samples from shared memory while the transport rolls"
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

-- Shared memory: int 0 holds the frame count, floats from index 1 the interleaved samples.
function dsp_run (ins, outs, n_samples)
	local shm = self:shmem ()
	local frames = shm:to_int (0):array ()[1]
	local data = shm:to_float (1):array ()
	local pos = Session:transport_sample ()
	local rolling = Session:transport_rolling ()
	local l = outs[1]:array ()
	local r = outs[2]:array ()
	for i = 1, n_samples do
		local f = pos + i - 1
		if rolling and f < frames then
			l[i] = data[2 * f + 1]
			r[i] = data[2 * f + 2]
		else
			l[i] = 0
			r[i] = 0
		end
	end
end

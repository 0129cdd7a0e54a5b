{
	"format": "pavo-design",
	"version": 1,
	"name": "P",
	"pin_designators": true,
	"library_path": "",
	"signal_count": 0,
	"time": {
		"hour": 22,
		"minute": 55,
		"month": 12,
		"day": 25,
		"year": 2026,
		"weekday": 5,
		"processing_time": 0.0
	},
	"pages": [],
	"instances": [],
	"pins": [],
	"nets": [],
	"power_nets": [],
	"references": [],
	"drawing_errors": [],
	"problems": [],
	"fatal": {
		"ended": true,
		"status": 2,
		"message": "Use p or n for <pinmode> (see manual)",
		"page": -1,
		"net_error": false,
		"start_pin": "",
		"stack_lines": [],
		"entered_lines": []
	},
	"board": {
		"components": [],
		"nets": [],
		"warnings": []
	}
}
